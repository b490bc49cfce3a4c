// The showcase: a phone-sized page of tapkit controls with an event log.
#include <deque>
#include <iostream>

#include "tapkit.h"

using namespace tapkit;

namespace {

class ShowcaseForm : public TIWAppForm {
 public:
  explicit ShowcaseForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("tapkit showcase");
    ExtraHeader().Add(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, user-scalable=no\"/>");
    SetBGColor(0xE7E2DB);

    AddLabel("Title", "Push buttons", 10, 10, 300, 24, 18, fsBold);

    // The four shapes; the back arrow shows only in the phone's own browser.
    struct TShape {
      const char* Name;
      const char* Caption;
      TPEXButtonType Type;
    };
    int Left = 10;
    for (const TShape& S : {TShape{"DefaultButton", "Default", btDefault}, TShape{"BackButton", "Back", btBack},
                            TShape{"RoundButton", "Round", btRound}, TShape{"SquareButton", "Square", btSquare}}) {
      TPEXIPhoneButton* B = AddButton(S.Name, S.Caption, Left + (S.Type == btBack ? 8 : 0), 44, 84);
      B->SetButtonType(S.Type);
      Left += S.Type == btBack ? 100 : 92;
    }

    TPEXIPhoneButton* Disabled = AddButton("DisabledButton", "Disabled", 10, 90, 100);
    Disabled->SetEnabled(false);

    TPEXIPhoneButton* ImageLeft = AddButton("ImageLeftButton", "Starred", 120, 90, 120);
    ImageLeft->SetImageURL("/star.svg");
    ImageLeft->SetImagePosition(ipLeft);
    TPEXIPhoneButton* ImageRight = AddButton("ImageRightButton", "Next", 250, 90, 100);
    ImageRight->SetImageURL("/arrow.svg");
    ImageRight->SetImagePosition(ipRight);

    // Answers in place: the caption changes without a page load; the
    // developer's own line runs in the page before the call goes out.
    FAsyncButton = AddButton("AsyncButton", "Tap me", 10, 136, 140);
    FAsyncButton->SetButtonType(btRound);
    FAsyncButton->ScriptEvents().Click().Add("window.showcaseTaps = (window.showcaseTaps || 0) + 1;");
    FAsyncButton->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      ++FAsyncTaps;
      FAsyncButton->SetCaption("Tapped " + std::to_string(FAsyncTaps) + (FAsyncTaps == 1 ? " time" : " times"));
      Log("AsyncButton: asynchronous tap " + std::to_string(FAsyncTaps));
    };

    // Submits the page; the server event runs before the page comes back.
    TPEXIPhoneButton* Submit = AddButton("SubmitButton", "Submit page", 160, 136, 160);
    Submit->OnButtonClick = [this](TObject*) { Log("SubmitButton: page submitted"); };

    AddLabel("LogTitle", "Event log", 10, 186, 300, 20, 14, fsBold);
    FLog = AddLabel("Log", "", 10, 210, 300, 200, 13, 0);
    FLog->SetRawText(true);
    Log("Page ready: tap a button.");
  }

 private:
  TIWLabel* AddLabel(const std::string& Name, const std::string& Caption, int X, int Y, int W, int H, int Size,
                     TFontStyles Style) {
    auto* L = new TIWLabel(this);
    L->SetName(Name);
    L->SetCaption(Caption);
    L->SetBounds(X, Y, W, H);
    L->Font().SetFontName("Helvetica");
    L->Font().SetSize(Size);
    L->Font().SetStyle(Style);
    L->Font().SetColor(0x222222);
    L->SetParent(this);
    return L;
  }

  TPEXIPhoneButton* AddButton(const std::string& Name, const std::string& Caption, int X, int Y, int W) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->SetBounds(X, Y, W, 30);
    B->SetParent(this);
    if (Name != "AsyncButton" && Name != "SubmitButton")
      B->OnAsyncButtonClick = [this, B](TObject*, TStringList&) { Log(B->Name() + ": tapped"); };
    return B;
  }

  void Log(const std::string& Line) {
    FLines.push_front(HTMLEncode(Line));
    if (FLines.size() > 10) FLines.pop_back();
    std::string Text;
    for (const std::string& L : FLines) Text += "<div class=\"logline\">" + L + "</div>";
    FLog->SetCaption(Text);
  }

  TIWLabel* FLog = nullptr;
  TPEXIPhoneButton* FAsyncButton = nullptr;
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
