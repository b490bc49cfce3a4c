// The page transition: three pages stepped by buttons through the server,
// which queues each step on its answer.
#include "../Showcase.h"

namespace showcase {
namespace {

// Creates three colored regions, hands them to one page transition in order, and gives them
// buttons that step through it. A tap reaches the server, whose handler asks the transition for
// the next or previous page and logs the page being left. The page keeps no state of its own; the
// handlers hold all they need.
class TTransitionPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    auto* Transition = new TPEXIPhonePageTransition(&Form);
    Transition->SetName("ShowcaseTransition");
    Transition->SetParent(Page);
    const TIWColor Colors[] = {0xF4F1EE, 0xE6D8C5, 0xC9B49A};
    for (int i = 0; i < 3; ++i) {
      const std::string N = std::to_string(i + 1);
      auto* R = new TPEXIPhoneRegion(&Form);
      R->SetName("TransitionPage" + N);
      R->SetColor(Colors[i]);
      R->SetParent(Page);
      Transition->Regions().Add()->SetIPhoneRegion(R);
      Form.AddLabel("TransitionTitle" + N, "Page " + N + " of 3", R, 10, 10, 300, 24, 18, fsBold);
      // The ends get one button each: page 1 has only Next, page 3 only Previous, and page 2 has
      // both.
      if (i > 0) {
        TPEXIPhoneButton* Previous = Form.AddButton("TransitionPrevious" + N, "Previous", R, 18, 50, 120);
        Previous->SetButtonType(btBack);
        // N is captured by value because the loop's string is gone long before a tap; on page 2
        // the log reads "back from page 2".
        Previous->OnAsyncButtonClick = [Transition, &Form, N](TObject*, TStringList&) {
          Transition->TransitionToPrevious();
          Form.Log("ShowcaseTransition: back from page " + N);
        };
      }
      if (i < 2) {
        TPEXIPhoneButton* Next = Form.AddButton("TransitionNext" + N, "Next", R, 190, 50, 120);
        Next->OnAsyncButtonClick = [Transition, &Form, N](TObject*, TStringList&) {
          Transition->TransitionToNext();
          Form.Log("ShowcaseTransition: on from page " + N);
        };
      }
    }
  }
};

const TShowcasePageRegistrar<TTransitionPage> Registrar(610, "Transition", "Page transition");

}  // namespace
}  // namespace showcase
