// Edit boxes: one for each keyboard, each with another action button, and a
// password field. The buttons other than the clear button tell the server,
// which logs the text it has received.
#include "../Showcase.h"

namespace showcase {
namespace {

class TEditPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    Form.AddLabel("EditTitle", "Edit boxes", Page, 10, 10, 300, 24, 18, fsBold);
    struct TKind {
      const char* Name;
      const char* Caption;
      TPEXKeyboardType Keyboard;
      TPEXEditButtonType Button;
      const char* Text;
    };
    int Top = 44;
    for (const TKind& K : {TKind{"TextEdit", "Text", ktDefault, ebtDelete, "Clear me"},
                           TKind{"EmailEdit", "E-mail", ktEmail, ebtSubmit, "someone@example.com"},
                           TKind{"PhoneEdit", "Phone", ktPhone, ebtRefresh, ""},
                           TKind{"DigitsEdit", "Digits", ktNumeric, ebtBookmark, "42"},
                           TKind{"URLEdit", "URL", ktURL, ebtCustom, "https://"}}) {
      Form.AddLabel(std::string(K.Name) + "Label", K.Caption, Page, 10, Top + 5, 76, 20, 14, fsBold);
      auto* E = new TPEXIPhoneEdit(&Form);
      E->SetName(K.Name);
      E->SetBounds(88, Top, 212, 26);
      E->SetKeyboardType(K.Keyboard);
      E->SetButtonType(K.Button);
      E->SetText(K.Text);
      E->SetParent(Page);
      if (K.Button != ebtDelete) E->OnAsyncButtonClick = [&Form, E](TObject*, TStringList&) { Told(Form, E); };
      FEdits.push_back(E);
      Top += 40;
    }
    FEdits[1]->SetAutoCaptitalize(false);
    FEdits[1]->SetAutoCorrect(false);
    FEdits[4]->SetAutoCaptitalize(false);
    // A custom button: any image, here a blue "go" disc written in place.
    FEdits[4]->SetButtonImageURL(
        "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 20'%3E"
        "%3Ccircle cx='10' cy='10' r='9' fill='%232F6FD6'/%3E"
        "%3Cpath d='M6 10h7M10 6l4 4-4 4' stroke='white' stroke-width='2' fill='none'/%3E%3C/svg%3E");
    FEdits[2]->SetAlignment(taRightJustify);

    // The field masks the text; the server logs only its length.
    Form.AddLabel("PasswordEditLabel", "Password", Page, 10, Top + 5, 76, 20, 14, fsBold);
    auto* Password = new TPEXIPhoneEdit(&Form);
    Password->SetName("PasswordEdit");
    Password->SetBounds(88, Top, 212, 26);
    Password->SetPasswordPrompt(true);
    Password->SetButtonType(ebtSubmit);
    Password->SetParent(Page);
    Password->OnAsyncButtonClick = [&Form, Password](TObject*, TStringList&) {
      Form.Log("PasswordEdit: " + std::to_string(Password->Text().size()) + " characters");
    };
  }

 private:
  static void Told(TShowcaseForm& Form, TPEXIPhoneEdit* E) { Form.Log(E->Name() + ": \"" + E->Text() + "\""); }

  std::vector<TPEXIPhoneEdit*> FEdits;
};

const TShowcasePageRegistrar<TEditPage> Registrar(400, "Edit", "Edit boxes");

}  // namespace
}  // namespace showcase
