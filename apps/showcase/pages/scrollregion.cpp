// Scroll region: a sign-up form longer than the screen, dragged with one
// finger inside a frame between the title and the bars. Its fields take
// taps and typing as anywhere else; Send reports them and jumps back to
// the top.
#include "../Showcase.h"

namespace showcase {

void AddListLogSpace(TShowcaseForm& Form, TIWRegion* Page);

namespace {

class TScrollRegionPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    // A region beside the scroll region: its height is left free above it.
    auto* Title = new TIWRegion(&Form);
    Title->SetName("ScrollTitleBar");
    Title->SetAlign(alTop);
    Title->SetHeight(40);
    Title->BorderOptions().SetNumericWidth(0);
    Title->SetParent(Page);
    Form.AddLabel("ScrollTitle", "Scroll region: drag the form", Title, 10, 10, 300, 24, 18, fsBold);

    FRegion = new TPEXIPhoneScrollRegion(&Form);
    FRegion->SetName("FormScroll");
    // The region sizes itself to the window; its fields fit 320 px.
    FRegion->SetBounds(0, 40, 320, 400);
    FRegion->SetColor(0xF7F2EF);
    FRegion->SetParent(Page);

    int Top = 10;
    for (const char* Field : {"Name", "Email", "Phone", "Street", "Zip", "City", "Country", "Company", "Website", "Notes"}) {
      Form.AddLabel(std::string("Scroll") + Field + "Label", Field, FRegion, 10, Top + 6, 86, 20, 15, fsBold);
      auto* Edit = new TIWCustomEdit(&Form);
      Edit->SetName(std::string("Scroll") + Field);
      Edit->SetBounds(100, Top, 210, 32);
      Edit->Font().SetSize(16);
      Edit->SetParent(FRegion);
      FEdits.push_back(Edit);
      Top += 52;
    }
    for (const char* Option : {"Newsletter", "Offers", "Reminders"}) {
      Form.AddLabel(std::string("Scroll") + Option + "Label", Option, FRegion, 10, Top + 6, 180, 20, 15, fsBold);
      auto* S = new TPEXIPhoneOnOffButton(&Form);
      S->SetName(std::string("Scroll") + Option);
      S->SetBounds(216, Top, 94, 30);
      S->SetParent(FRegion);
      FSwitches.push_back(S);
      Top += 48;
    }
    TPEXIPhoneButton* Send = Form.AddButton("ScrollSendButton", "Send", FRegion, 10, Top + 10, 150);
    Send->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      std::string Line = "Sent:";
      for (const TIWCustomEdit* E : FEdits) {
        if (E->Text().empty()) continue;
        Line.append(" ").append(E->Name(), 6).append("=").append(E->Text());
      }
      for (const TPEXIPhoneOnOffButton* S : FSwitches)
        if (S->ButtonState() == bsOn) Line.append(" ").append(S->Name(), 6);
      FForm->Log(Line);
      FRegion->ScrollToTop();
    };
    // The region ends where the event log begins.
    AddListLogSpace(Form, Page);
  }

 private:
  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneScrollRegion* FRegion = nullptr;
  std::vector<TIWCustomEdit*> FEdits;
  std::vector<TPEXIPhoneOnOffButton*> FSwitches;
};

const TShowcasePageRegistrar<TScrollRegionPage> Registrar(330, "ScrollRegion", "Scroll region");

}  // namespace
}  // namespace showcase
