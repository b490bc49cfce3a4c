// The showcase: a phone-sized web application of tapkit controls. A header
// and a footer frame two pages (push buttons, switches) that the footer's
// images switch between in place; every event lands in the log.
#include <deque>
#include <iostream>

#include "tapkit.h"

using namespace tapkit;

namespace {

class ShowcaseForm : public TIWAppForm {
 public:
  explicit ShowcaseForm(TComponent* AOwner) : TIWAppForm(AOwner) {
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

    // The footer's images turn the pages without a page load.
    FFooter = new TPEXIPhoneFooter(this);
    FFooter->SetName("Footer");
    FFooter->SetLeftImageURL("/buttons.svg");
    FFooter->SetRightImageURL("/switches.svg");
    FFooter->SetParent(this);
    FFooter->OnAsyncLeftImageClick = [this](TObject*, TStringList&) { ShowPage(FButtonsPage); };
    FFooter->OnAsyncRightImageClick = [this](TObject*, TStringList&) { ShowPage(FSwitchesPage); };

    FLog = AddLabel("Log", "", this, 0, 0, 0, 110, 13, 0);
    FLog->SetAlign(alBottom);
    FLog->SetRawText(true);
    FLog->SetBGColor(0xF4F1EE);

    FButtonsPage = AddPage("ButtonsPage");
    FSwitchesPage = AddPage("SwitchesPage");
    BuildButtons(FButtonsPage);
    BuildSwitches(FSwitchesPage);
    ShowPage(FButtonsPage);
    Log("Page ready: tap a control.");
  }

 private:
  TIWRegion* AddPage(const std::string& Name) {
    auto* Page = new TIWRegion(this);
    Page->SetName(Name);
    Page->SetAlign(alClient);
    Page->BorderOptions().SetNumericWidth(0);
    Page->SetParent(this);
    return Page;
  }

  void ShowPage(TIWRegion* Page) {
    FButtonsPage->SetVisible(Page == FButtonsPage);
    FSwitchesPage->SetVisible(Page == FSwitchesPage);
    FFooter->SetCaption(Page == FButtonsPage ? "Buttons" : "Switches");
  }

  void BuildButtons(TIWRegion* Page) {
    AddLabel("ButtonsTitle", "Push buttons", Page, 10, 10, 300, 24, 18, fsBold);

    // The four shapes; the back arrow shows only in the phone's own browser.
    struct TShape {
      const char* Name;
      const char* Caption;
      TPEXButtonType Type;
    };
    int Left = 10;
    for (const TShape& S : {TShape{"DefaultButton", "Default", btDefault}, TShape{"BackButton", "Back", btBack},
                            TShape{"RoundButton", "Round", btRound}, TShape{"SquareButton", "Square", btSquare}}) {
      TPEXIPhoneButton* B = AddButton(S.Name, S.Caption, Page, Left + (S.Type == btBack ? 8 : 0), 44, 84);
      B->SetButtonType(S.Type);
      Left += S.Type == btBack ? 100 : 92;
    }

    TPEXIPhoneButton* Disabled = AddButton("DisabledButton", "Disabled", Page, 10, 90, 100);
    Disabled->SetEnabled(false);

    TPEXIPhoneButton* ImageLeft = AddButton("ImageLeftButton", "Starred", Page, 120, 90, 120);
    ImageLeft->SetImageURL("/star.svg");
    ImageLeft->SetImagePosition(ipLeft);
    TPEXIPhoneButton* ImageRight = AddButton("ImageRightButton", "Next", Page, 250, 90, 100);
    ImageRight->SetImageURL("/arrow.svg");
    ImageRight->SetImagePosition(ipRight);

    // Answers in place: the caption changes without a page load; the
    // developer's own line runs in the page before the call goes out.
    FAsyncButton = AddButton("AsyncButton", "Tap me", Page, 10, 136, 140);
    FAsyncButton->SetButtonType(btRound);
    FAsyncButton->ScriptEvents().Click().Add("window.showcaseTaps = (window.showcaseTaps || 0) + 1;");
    FAsyncButton->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      ++FAsyncTaps;
      FAsyncButton->SetCaption("Tapped " + std::to_string(FAsyncTaps) + (FAsyncTaps == 1 ? " time" : " times"));
      Log("AsyncButton: asynchronous tap " + std::to_string(FAsyncTaps));
    };

    // Submits the page; the server event runs before the page comes back.
    TPEXIPhoneButton* Submit = AddButton("SubmitButton", "Submit page", Page, 160, 136, 160);
    Submit->OnButtonClick = [this](TObject*) { Log("SubmitButton: page submitted"); };
  }

  void BuildSwitches(TIWRegion* Page) {
    AddLabel("SwitchesTitle", "On/off switches", Page, 10, 10, 300, 24, 18, fsBold);
    struct TKind {
      const char* Name;
      const char* Caption;
      ZUDErozoOnOffButton::TPEXButtonType Type;
    };
    int Top = 44;
    for (const TKind& K : {TKind{"DefaultSwitch", "Default", TPEXIPhoneOnOffButton::btDefault},
                           TKind{"SystemSwitch", "System", TPEXIPhoneOnOffButton::btSystem},
                           TKind{"CustomSwitch", "Custom (submits)", TPEXIPhoneOnOffButton::btCustom},
                           TKind{"DisabledSwitch", "Disabled", TPEXIPhoneOnOffButton::btDefault}}) {
      AddLabel(std::string(K.Name) + "Label", K.Caption, Page, 10, Top + 6, 180, 20, 15, fsBold);
      auto* S = new TPEXIPhoneOnOffButton(this);
      S->SetName(K.Name);
      S->SetButtonType(K.Type);
      S->SetBounds(200, Top, 94, 30);
      S->SetParent(Page);
      FSwitches.push_back(S);
      Top += 44;
    }
    TPEXIPhoneOnOffButton* Custom = FSwitches[2];
    Custom->Appearance().SetOnBGColor(0x578B2E);
    Custom->Appearance().SetOnBGColorTo(0x90EE90);
    Custom->Appearance().SetOnBorderColor(0x375B1E);
    Custom->SetButtonState(bsOn);
    Custom->OnButtonClick = [this](TObject* Sender) { SwitchChanged(Sender); };
    FSwitches[3]->SetEnabled(false);
    for (int i = 0; i < 2; ++i)
      FSwitches[i]->OnAsyncButtonClick = [this](TObject* Sender, TStringList&) { SwitchChanged(Sender); };

    FSwitchState = AddLabel("SwitchState", "", Page, 10, Top + 6, 300, 40, 13, 0);
    FSwitchState->SetRawText(true);
    ShowSwitchState();
  }

  void SwitchChanged(TObject* Sender) {
    auto* S = static_cast<TPEXIPhoneOnOffButton*>(Sender);
    Log(S->Name() + ": " + (S->ButtonState() == bsOn ? "on" : "off"));
    ShowSwitchState();
  }

  // What the server holds, shown after every request that changes it.
  void ShowSwitchState() {
    std::string Text = "Server state:";
    for (const TPEXIPhoneOnOffButton* S : FSwitches)
      Text += " <span class=\"state\" id=\"STATE_" + UpperCase(S->Name()) + "\">" + S->Name() + "=" +
              (S->ButtonState() == bsOn ? "on" : "off") + "</span>";
    FSwitchState->SetCaption(Text);
  }

  TIWLabel* AddLabel(const std::string& Name, const std::string& Caption, TIWContainer* Parent, int X, int Y, int W,
                     int H, int Size, TFontStyles Style) {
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

  TPEXIPhoneButton* AddButton(const std::string& Name, const std::string& Caption, TIWContainer* Parent, int X,
                              int Y, int W) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->SetBounds(X, Y, W, 30);
    B->SetParent(Parent);
    if (Name != "AsyncButton" && Name != "SubmitButton")
      B->OnAsyncButtonClick = [this, B](TObject*, TStringList&) { Log(B->Name() + ": tapped"); };
    return B;
  }

  void Log(const std::string& Line) {
    FLines.push_front(HTMLEncode(Line));
    if (FLines.size() > 10) FLines.pop_back();
    std::string Text = "<div style=\"padding:4px 10px;\">";
    for (const std::string& L : FLines) Text += "<div class=\"logline\">" + L + "</div>";
    FLog->SetCaption(Text + "</div>");
  }

  TPEXIPhoneHeader* FHeader = nullptr;
  TPEXIPhoneFooter* FFooter = nullptr;
  TIWRegion* FButtonsPage = nullptr;
  TIWRegion* FSwitchesPage = nullptr;
  TIWLabel* FLog = nullptr;
  TIWLabel* FSwitchState = nullptr;
  TPEXIPhoneButton* FAsyncButton = nullptr;
  std::vector<TPEXIPhoneOnOffButton*> FSwitches;
  int FAsyncTaps = 0;
  std::deque<std::string> FLines;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    TIWServer Server(argc, argv);
    // The icons come with the sources; --static points elsewhere.
    if (Server.Settings().StaticFolder.empty()) Server.Settings().StaticFolder = TAPKIT_SHOWCASE_STATIC;
    Server.SetMainForm<ShowcaseForm>();
    return Server.Run();
  } catch (const std::exception& E) {
    std::cerr << "tapkit-showcase: " << E.what() << "\n";
    return 2;
  }
}
