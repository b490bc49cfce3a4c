// Push buttons: the four shapes, a disabled one, images on either side, an
// asynchronous tap that changes the caption, and a page submit.
#include "../Showcase.h"

namespace showcase {
namespace {

class TButtonsPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    Form.AddLabel("ButtonsTitle", "Push buttons", Page, 10, 10, 300, 24, 18, fsBold);

    // The back arrow shows only in the phone's own browser.
    struct TShape {
      const char* Name;
      const char* Caption;
      TPEXButtonType Type;
    };
    // Three to a row, so that every row fits the narrowest phone's 320 px
    // with each caption whole.
    int Left = 10;
    for (const TShape& S : {TShape{"DefaultButton", "Default", btDefault}, TShape{"BackButton", "Back", btBack},
                            TShape{"RoundButton", "Round", btRound}}) {
      TPEXIPhoneButton* B = Form.AddButton(S.Name, S.Caption, Page, Left + (S.Type == btBack ? 8 : 0), 44, 92);
      B->SetButtonType(S.Type);
      Left += S.Type == btBack ? 108 : 100;
    }
    Form.AddButton("SquareButton", "Square", Page, 10, 90, 92)->SetButtonType(btSquare);
    Form.AddButton("DisabledButton", "Disabled", Page, 110, 90, 100)->SetEnabled(false);
    TPEXIPhoneButton* ImageRight = Form.AddButton("ImageRightButton", "Next", Page, 218, 90, 92);
    ImageRight->SetImageURL("/arrow.svg");
    ImageRight->SetImagePosition(ipRight);
    TPEXIPhoneButton* ImageLeft = Form.AddButton("ImageLeftButton", "Starred", Page, 10, 182, 140);
    ImageLeft->SetImageURL("/star.svg");
    ImageLeft->SetImagePosition(ipLeft);

    // Answers in place: the caption changes without a page load; the
    // developer's own line runs in the page before the call goes out.
    TPEXIPhoneButton* Async = Form.AddButton("AsyncButton", "Tap me", Page, 10, 136, 140);
    Async->SetButtonType(btRound);
    Async->ScriptEvents().Click().Add("window.showcaseTaps = (window.showcaseTaps || 0) + 1;");
    Async->OnAsyncButtonClick = [this, &Form, Async](TObject*, TStringList&) {
      ++FAsyncTaps;
      Async->SetCaption("Tapped " + std::to_string(FAsyncTaps) + (FAsyncTaps == 1 ? " time" : " times"));
      Form.Log("AsyncButton: asynchronous tap " + std::to_string(FAsyncTaps));
    };

    // Submits the page; the server event runs before the page comes back.
    TPEXIPhoneButton* Submit = Form.AddButton("SubmitButton", "Submit page", Page, 160, 136, 150);
    Submit->OnAsyncButtonClick = nullptr;
    Submit->OnButtonClick = [&Form](TObject*) { Form.Log("SubmitButton: page submitted"); };
  }

 private:
  int FAsyncTaps = 0;
};

const TShowcasePageRegistrar<TButtonsPage> Registrar(100, "Buttons", "Buttons");

}  // namespace
}  // namespace showcase
