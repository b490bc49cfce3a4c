// The showcase: a phone-sized web application of tapkit controls. A header
// and a footer frame the pages (one file each under pages/); the footer's
// arrows turn them in place and every event lands in the log.
#include <algorithm>
#include <fstream>
#include <iostream>

#include "Showcase.h"
#include "rtl/Streaming.h"

namespace showcase {

namespace {
// Pages register themselves in one ordered list, and each form constructed later builds every
// listed page into a region of its own. The footer's arrows lead to ShowPage, which makes one
// region visible and retitles the footer; control events lead to Log, which rewrites the log
// label. main either writes a built form to a file or runs the server with a form class or a form
// file. The list is a function-local static, so it exists from the first call, even when a page's
// static registrar runs before this file's own statics are set up.
std::vector<TShowcasePageInfo>& Registry() {
  static std::vector<TShowcasePageInfo> Pages;
  return Pages;
}
}  // namespace

// upper_bound places a page behind those of equal Order, so ties keep their order of registration:
// with 100, 300 and 400 listed, another 300 goes in just before 400.
bool RegisterShowcasePage(TShowcasePageInfo Info) {
  auto& Pages = Registry();
  Pages.insert(std::upper_bound(Pages.begin(), Pages.end(), Info.Order,
                                [](int Order, const TShowcasePageInfo& P) { return Order < P.Order; }),
               std::move(Info));
  return true;
}

TShowcaseForm::TShowcaseForm(TComponent* AOwner) : TIWAppForm(AOwner) {
  SetTitle("tapkit showcase");

  auto* Style = new TPEXIPhoneStyle(this);
  Style->SetName("PageStyle");
  Style->SetParent(this);

  FHeader = new TPEXIPhoneHeader(this);
  FHeader->SetName("Header");
  FHeader->SetCaption("tapkit");
  FHeader->LeftButton().SetCaption("Back");
  FHeader->RightButton().SetCaption("About");
  FHeader->SetParent(this);
  FHeader->OnAsyncLeftButtonClick = [this](TObject*, TStringList&) { Log("Header: Back tapped"); };
  FHeader->OnAsyncRightButtonClick = [this](TObject*, TStringList&) {
    Log("Header: tapkit, iPhone-style controls for C++ servers");
  };

  // The footer's arrows turn the pages without a page load.
  FFooter = new TPEXIPhoneFooter(this);
  FFooter->SetName("Footer");
  FFooter->SetLeftImageURL("/previous.svg");
  FFooter->SetRightImageURL("/next.svg");
  FFooter->SetParent(this);
  FFooter->OnAsyncLeftImageClick = [this](TObject*, TStringList&) {
    // The size is added before the subtraction because the index is unsigned: with 5 pages, page 0
    // turns back to (0 + 5 - 1) % 5 = 4.
    ShowPage((FCurrent + FPages.size() - 1) % FPages.size());
  };
  FFooter->OnAsyncRightImageClick = [this](TObject*, TStringList&) { ShowPage((FCurrent + 1) % FPages.size()); };

  // Made before the pages, since the list page finds "Log" by name while it is built and copies
  // its height, here 4 * 16 + 2 * 4 = 72.
  FLog = AddLabel("Log", "", this, 0, 0, 0, LogLines * LogLineHeight + 2 * LogPadding, 13, 0);
  FLog->SetAlign(alBottom);
  FLog->SetRawText(true);
  FLog->SetBGColor(0xF4F1EE);

  for (const TShowcasePageInfo& Info : Registry()) {
    auto* Region = new TIWRegion(this);
    Region->SetName(Info.Name + "Page");
    Region->SetAlign(alClient);
    Region->BorderOptions().SetNumericWidth(0);
    Region->SetParent(this);
    // The form keeps the page object because its event handlers hold pointers to it. When FPages
    // grows, only the unique_ptr moves and the page stays at its address.
    FPages.push_back({Info.Name, Info.Title, Region, Info.Create()});
    FPages.back().Page->Build(*this, Region);
  }
  ShowPage(size_t{0});
  Log("Page ready: tap a control.");
}

// An unknown name leaves the current page showing; if two pages share a name, the later one ends
// up visible.
void TShowcaseForm::ShowPage(const std::string& Name) {
  for (size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i].Name == Name) ShowPage(i);
}

// Needs at least one page, as FCurrent is used as an index without a check.
const std::string& TShowcaseForm::CurrentPage() const { return FPages[FCurrent].Name; }

// An index out of range is ignored, which keeps FCurrent valid for the footer's arithmetic.
void TShowcaseForm::ShowPage(size_t Index) {
  if (Index >= FPages.size()) return;
  FCurrent = Index;
  for (size_t i = 0; i < FPages.size(); ++i) FPages[i].Region->SetVisible(i == Index);
  FFooter->SetCaption(FPages[Index].Title);
}

TIWLabel* TShowcaseForm::AddLabel(const std::string& Name, const std::string& Caption, TIWContainer* Parent, int X,
                                  int Y, int W, int H, int Size, TFontStyles Style) {
  auto* L = new TIWLabel(this);
  L->SetName(Name);
  L->SetCaption(Caption);
  L->SetBounds(X, Y, W, H);
  L->Font().SetFontName("Helvetica");
  L->Font().SetSize(Size);
  L->Font().SetStyle(Style);
  L->Font().SetColor(0x222222);
  L->SetParent(Parent);
  return L;
}

// The tap handler set here is only a default: a page that assigns its own OnAsyncButtonClick
// replaces it and has to log for itself.
TPEXIPhoneButton* TShowcaseForm::AddButton(const std::string& Name, const std::string& Caption,
                                           TIWContainer* Parent, int X, int Y, int W) {
  auto* B = new TPEXIPhoneButton(this);
  B->SetName(Name);
  B->SetCaption(Caption);
  B->SetBounds(X, Y, W, 30);
  B->SetParent(Parent);
  B->OnAsyncButtonClick = [this, B](TObject*, TStringList&) { Log(B->Name() + ": tapped"); };
  return B;
}

// The log keeps to its strip: as many lines as it has room for, each cut
// at the strip's edge, so that it never covers the footer (whose arrows
// would stop taking taps) however many events come.
void TShowcaseForm::Log(const std::string& Line) {
  // Encoded on the way in, because the label takes its caption as raw markup.
  FLines.push_front(HTMLEncode(Line));
  if (FLines.size() > LogLines) FLines.pop_back();
  // With border-box the padding counts within the height, so 72 px leaves 72 - 2 * 4 = 64, exactly
  // four lines of 16.
  std::string Text = "<div style=\"height:" + std::to_string(FLog->Height()) + "px;padding:" +
                     std::to_string(LogPadding) + "px 10px;box-sizing:border-box;overflow:hidden;line-height:" +
                     std::to_string(LogLineHeight) + "px;\">";
  for (const std::string& L : FLines)
    Text += "<div class=\"logline\" style=\"white-space:nowrap;overflow:hidden;text-overflow:ellipsis;\">" + L +
            "</div>";
  FLog->SetCaption(Text + "</div>");
}

}  // namespace showcase

// The showcase's own options go before the server's in --help.
std::string ShowcaseUsage(const char* Program) {
  std::string Text = tapkit::TIWServer::Usage(Program);
  // Just past the first line of the usage text; without a newline, npos + 1 wraps to 0 and the
  // options go to the front.
  const size_t Options = Text.find('\n') + 1;
  Text.insert(Options,
              "  --form-file FILE       start every session's form from FILE (a form file, one the\n"
              "                         designer saved, say), read over the built one\n"
              "  --save-form FILE       write the built form to FILE as a form file and exit\n");
  return Text;
}

int main(int argc, char** argv) {
  try {
    std::string FormFile, SaveForm;
    std::vector<char*> ServerArgs{argv[0]};
    for (int I = 1; I < argc; ++I) {
      const std::string A = argv[I];
      if (A == "--form-file" || A == "--save-form") {
        if (I + 1 >= argc) throw tapkit::Exception(A + " needs a file (see --help)");
        (A == "--form-file" ? FormFile : SaveForm) = argv[++I];
      } else if (A == "--help" || A == "-h") {
        std::cout << ShowcaseUsage(argv[0]);
        return 0;
      } else {
        ServerArgs.push_back(argv[I]);
      }
    }
    // Saving returns before a server is made, so a --form-file given as well is not read.
    if (!SaveForm.empty()) {
      tapkit::TIWApplication App("design", "design");
      // Declared between the application and the form, so the binding outlasts the form and ends
      // before the application does.
      tapkit::TIWApplication::TBinding Bound(&App);
      showcase::TShowcaseForm Form(&App);
      std::ofstream Out(SaveForm, std::ios::binary);
      Out << tapkit::WriteComponentsToJSON(Form);
      // Closing flushes the stream, so the check below also catches a write that fails only at the
      // end.
      Out.close();
      if (!Out) throw tapkit::Exception("cannot write " + SaveForm);
      return 0;
    }

    tapkit::TIWServer Server(static_cast<int>(ServerArgs.size()), ServerArgs.data());
    // The icons are compiled in; --static adds a folder of the site's own.
    for (const char* Icon : {"previous", "next", "star", "arrow"})
      tapkit::TIWServerInternalFiles::Add(std::string("SHOWCASE_") + Icon, std::string("/") + Icon + ".svg");
    if (FormFile.empty()) {
      Server.SetMainForm<showcase::TShowcaseForm>();
    } else {
      // A broken file stops the showcase here, with the reason.
      Server.SetFormFactory(tapkit::FormFileFactory(FormFile, [](tapkit::TIWApplication& App) -> tapkit::TIWAppForm* {
        return new showcase::TShowcaseForm(&App);
      }));
    }
    return Server.Run();
  } catch (const std::exception& E) {
    std::cerr << "tapkit-showcase: " << E.what() << "\n";
    return 2;
  }
}
