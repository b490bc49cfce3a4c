// Forms of the page flip and page transition browser tests. Faces and
// pages are colored regions (red front, blue back; pages red, green, blue),
// so that a test can tell from the pixels which one shows.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

constexpr TIWColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

TPEXIPhoneRegion* AddRegion(TIWAppForm* Form, TIWContainer* Parent, const std::string& Name, TIWColor Color) {
  auto* R = new TPEXIPhoneRegion(Form);
  R->SetName(Name);
  R->SetColor(Color);
  R->SetParent(Parent);
  return R;
}

TPEXIPhoneButton* AddButton(TIWAppForm* Form, TIWContainer* Parent, const std::string& Name,
                            const std::string& Caption) {
  auto* B = new TPEXIPhoneButton(Form);
  B->SetName(Name);
  B->SetCaption(Caption);
  B->SetBounds(10, 10, 120, 30);
  B->SetParent(Parent);
  return B;
}

// One page flip of each animation, each in its own strip of the page. The
// front's button turns to the back by the developer's own client script;
// the slide's buttons ask the server, which queues the switch. HideAll
// hides the strips.
class TPageFlipForm : public TIWAppForm {
 public:
  explicit TPageFlipForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("page flips");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    const std::vector<std::pair<std::string, TPEXAnimationType>> Types{
        {"Slide", atSlide}, {"Drop", atDrop}, {"Flip", atFlip}, {"Swing", atSwing}, {"Turn", atTurn}};
    int Top = 0;
    std::vector<TIWRegion*> Holders;
    for (const auto& [Kind, Type] : Types) {
      auto* Holder = new TIWRegion(this);
      Holder->SetName("Holder" + Kind);
      Holder->SetBounds(0, Top, 390, 140);
      Holder->BorderOptions().SetNumericWidth(0);
      Holder->SetParent(this);
      Top += 150;

      auto* Flip = new TPEXIPhonePageFlip(this);
      Flip->SetName("Flip" + Kind);
      Flip->SetAnimationType(Type);
      Flip->SetAnimationSpeed(300);
      Flip->SetParent(Holder);
      TPEXIPhoneRegion* Front = AddRegion(this, Holder, "Front" + Kind, Red);
      TPEXIPhoneRegion* Back = AddRegion(this, Holder, "Back" + Kind, Blue);
      Flip->SetFrontRegion(Front);
      Flip->SetBackRegion(Back);

      TPEXIPhoneButton* ToBack = AddButton(this, Front, "ToBack" + Kind, "Back");
      TPEXIPhoneButton* ToFront = AddButton(this, Back, "ToFront" + Kind, "Front");
      if (Type == atSlide) {
        ToBack->OnAsyncButtonClick = [Flip](TObject*, TStringList&) { Flip->SlideToBack(); };
        ToFront->OnAsyncButtonClick = [Flip](TObject*, TStringList&) { Flip->SlideToFront(); };
      } else {
        ToBack->ScriptEvents().Click().Add(Flip->HTMLName() + "back();");
        ToFront->ScriptEvents().Click().Add(Flip->HTMLName() + "front();");
      }
      Holders.push_back(Holder);
    }
    // Hides every strip through the server, as a turn of the page would.
    auto* Hide = new TPEXIPhoneButton(this);
    Hide->SetName("HideAll");
    Hide->SetCaption("Hide");
    Hide->SetBounds(10, Top, 120, 30);
    Hide->SetParent(this);
    Hide->OnAsyncButtonClick = [Holders](TObject*, TStringList&) {
      for (TIWRegion* H : Holders) H->SetVisible(false);
    };
  }
};

// Three pages stepped by the header's buttons through the server, the page
// Active shown first.
class TTransitionForm : public TIWAppForm {
 public:
  TTransitionForm(TComponent* AOwner, TPEXTransitionType Type, int Active) : TIWAppForm(AOwner) {
    SetTitle("page transition");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    auto* Header = new TPEXIPhoneHeader(this);
    Header->SetName("Header");
    Header->SetCaption("Pages");
    Header->LeftButton().SetButtonType(btDefault);
    Header->LeftButton().SetCaption("Previous");
    Header->RightButton().SetCaption("Next");
    Header->SetParent(this);

    auto* Transition = new TPEXIPhonePageTransition(this);
    Transition->SetName("Pages");
    Transition->SetTransitionType(Type);
    Transition->SetTransitionSpeed(300);
    Transition->SetParent(this);
    int i = 0;
    for (TIWColor Color : {Red, Green, Blue}) {
      TPEXIPhoneRegion* R = AddRegion(this, this, "Page" + std::to_string(i++), Color);
      Transition->Regions().Add()->SetIPhoneRegion(R);
    }
    Transition->SetActiveRegion(Active);
    Header->OnAsyncLeftButtonClick = [Transition](TObject*, TStringList&) { Transition->TransitionToPrevious(); };
    Header->OnAsyncRightButtonClick = [Transition](TObject*, TStringList&) { Transition->TransitionToNext(); };
  }
};

template <TPEXTransitionType Type, int Active = 0>
class TTransitionFormOf : public TTransitionForm {
 public:
  explicit TTransitionFormOf(TComponent* AOwner) : TTransitionForm(AOwner, Type, Active) {}
};

// A page flip or a page transition of a turning kind between a header and
// a footer, as an application lays out its screens: the front (first page)
// is red, the back (second page) blue, holding a scroll region with a green
// block on its left. A header button turns to the back and back again.
class TBarsForm : public TIWAppForm {
 public:
  TBarsForm(TComponent* AOwner, bool Transition) : TIWAppForm(AOwner) {
    SetTitle("pages between bars");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    auto* Header = new TPEXIPhoneHeader(this);
    Header->SetName("Header");
    Header->LeftButton().SetButtonType(btDefault);
    Header->LeftButton().SetCaption("Front");
    Header->RightButton().SetCaption("Back");
    Header->SetParent(this);
    auto* Footer = new TPEXIPhoneFooter(this);
    Footer->SetName("Footer");
    Footer->SetParent(this);

    TPEXIPhoneRegion* Front = AddRegion(this, this, "FrontFace", Red);
    TPEXIPhoneRegion* Back = AddRegion(this, this, "BackFace", Blue);
    auto* Scroll = new TPEXIPhoneScrollRegion(this);
    Scroll->SetName("BackScroll");
    Scroll->SetParent(Back);
    auto* Block = new TIWLabel(this);
    Block->SetName("Block");
    Block->SetBGColor(Green);
    Block->SetBounds(10, 10, 150, 100);
    Block->SetParent(Scroll);

    if (Transition) {
      auto* T = new TPEXIPhonePageTransition(this);
      T->SetName("Pages");
      T->SetTransitionType(ttFlip);
      T->SetTransitionSpeed(300);
      T->SetParent(this);
      T->Regions().Add()->SetIPhoneRegion(Front);
      T->Regions().Add()->SetIPhoneRegion(Back);
      Header->OnAsyncLeftButtonClick = [T](TObject*, TStringList&) { T->TransitionToPrevious(); };
      Header->OnAsyncRightButtonClick = [T](TObject*, TStringList&) { T->TransitionToNext(); };
    } else {
      auto* F = new TPEXIPhonePageFlip(this);
      F->SetName("Faces");
      F->SetAnimationType(atFlip);
      F->SetAnimationSpeed(300);
      F->SetParent(this);
      F->SetFrontRegion(Front);
      F->SetBackRegion(Back);
      Header->OnAsyncLeftButtonClick = [F](TObject*, TStringList&) { F->SlideToFront(); };
      Header->OnAsyncRightButtonClick = [F](TObject*, TStringList&) { F->SlideToBack(); };
    }
  }
};

template <bool Transition>
class TBarsFormOf : public TBarsForm {
 public:
  explicit TBarsFormOf(TComponent* AOwner) : TBarsForm(AOwner, Transition) {}
};

const testforms::TTestForm FlipForm = testforms::Register<TPageFlipForm>("pageflip");
const testforms::TTestForm SlideForm = testforms::Register<TTransitionFormOf<ttSlide>>("transition");
const testforms::TTestForm DropForm = testforms::Register<TTransitionFormOf<ttDrop>>("transition-drop");
const testforms::TTestForm LateSlideForm = testforms::Register<TTransitionFormOf<ttSlide, 2>>("transition-late");
const testforms::TTestForm LateDropForm = testforms::Register<TTransitionFormOf<ttDrop, 2>>("transition-drop-late");
const testforms::TTestForm FlipBarsForm = testforms::Register<TBarsFormOf<false>>("pageflip-bars");
const testforms::TTestForm TransitionBarsForm = testforms::Register<TBarsFormOf<true>>("transition-bars");

}  // namespace
