// The page flip: a front and a back face turned over in the page by the
// developer's own line, or by the server from an asynchronous tap. The
// animation buttons submit the page, which comes back with the new kind.
#include "../Showcase.h"

namespace showcase {
namespace {

class TPageFlipPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FFlip = new TPEXIPhonePageFlip(&Form);
    FFlip->SetName("ShowcaseFlip");
    FFlip->SetParent(Page);
    auto* Front = new TPEXIPhoneRegion(&Form);
    Front->SetName("FlipFront");
    Front->SetColor(0xF4F1EE);
    Front->SetParent(Page);
    auto* Back = new TPEXIPhoneRegion(&Form);
    Back->SetName("FlipBack");
    Back->SetColor(0x6B4A34);
    Back->SetParent(Page);
    FFlip->SetFrontRegion(Front);
    FFlip->SetBackRegion(Back);

    Form.AddLabel("FlipTitle", "Page flip", Front, 10, 10, 300, 24, 18, fsBold);
    FKind = Form.AddLabel("FlipKind", "", Front, 10, 40, 300, 20, 14, 0);
    const std::pair<const char*, TPEXAnimationType> Kinds[] = {
        {"Slide", atSlide}, {"Drop", atDrop}, {"Flip", atFlip}, {"Swing", atSwing}, {"Turn", atTurn}};
    int I = 0;
    for (const auto& [Caption, Type] : Kinds) {
      TPEXIPhoneButton* B =
          Form.AddButton(std::string("Flip") + Caption + "Kind", Caption, Front, 10 + (I % 3) * 100, 70 + (I / 3) * 40, 90);
      B->OnAsyncButtonClick = nullptr;
      B->OnButtonClick = [this, &Form, Type = Type, Caption = std::string(Caption)](TObject*) {
        FFlip->SetAnimationType(Type);
        ShowKind();
        Form.Log("ShowcaseFlip: animation " + Caption);
      };
      ++I;
    }

    // In the page: the developer's line turns the faces; the tap is logged too.
    TPEXIPhoneButton* Over = Form.AddButton("FlipOver", "Turn over", Front, 10, 170, 140);
    Over->SetButtonType(btRound);
    Over->ScriptEvents().Click().Add(FFlip->HTMLName() + "back();");
    TPEXIPhoneButton* Return = Form.AddButton("FlipReturn", "Turn back", Back, 10, 170, 140);
    Return->SetButtonType(btRound);
    Return->ScriptEvents().Click().Add(FFlip->HTMLName() + "front();");

    // From the server: the handler queues the switch on its answer.
    TPEXIPhoneButton* AskBack = Form.AddButton("FlipAskBack", "Ask the server", Front, 160, 170, 150);
    AskBack->OnAsyncButtonClick = [this, &Form](TObject*, TStringList&) {
      FFlip->SlideToBack();
      Form.Log("ShowcaseFlip: the server turned to the back");
    };
    TPEXIPhoneButton* AskFront = Form.AddButton("FlipAskFront", "Ask the server", Back, 160, 170, 150);
    AskFront->OnAsyncButtonClick = [this, &Form](TObject*, TStringList&) {
      FFlip->SlideToFront();
      Form.Log("ShowcaseFlip: the server turned to the front");
    };
    auto* BackTitle = Form.AddLabel("FlipBackTitle", "The back face", Back, 10, 10, 300, 24, 18, fsBold);
    BackTitle->Font().SetColor(0xFFFFFF);
    ShowKind();
  }

 private:
  void ShowKind() { FKind->SetCaption("Animation: " + TPEXAnimationTypeNames()[FFlip->AnimationType()].substr(2)); }

  TPEXIPhonePageFlip* FFlip = nullptr;
  TIWLabel* FKind = nullptr;
};

const TShowcasePageRegistrar<TPageFlipPage> Registrar(600, "PageFlip", "Page flip");

}  // namespace
}  // namespace showcase
