// The page transition: the ActiveRegion bounds, the card classes, the step
// and load functions and their conditions, pages without a region, and the
// references to its regions.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ZUDErozoPageTransition.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Fixture for a page transition on a form, with no pages until a test calls AddPages. The tests
// read the leading text of the rendered tag, where each page has a card and the script moves the
// page's region into it and places the cards around the active one. The control is named "Pages",
// and the script uses both spellings: the step and refresh functions and the card ids start with
// "PAGES", the load and transition-end functions with "Pages".
class Transition : public ::testing::Test {
 protected:
  Transition() : Form(new TIWAppForm(&App)), T(new TPEXIPhonePageTransition(Form)), Context(&App, Page) {
    T->SetName("Pages");
    T->SetParent(Form);
  }

  // Numbers the regions from the current page count, so names stay unique when pages already
  // exist. The regions get the form as parent, not the transition, which refers to them through
  // its items.
  void AddPages(int Count) {
    for (int i = 0; i < Count; ++i) {
      auto* R = new TPEXIPhoneRegion(Form);
      R->SetName("Page" + std::to_string(T->Regions().Count()));
      R->SetParent(Form);
      T->Regions().Add()->SetIPhoneRegion(R);
    }
  }

  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = T->RenderHTML(Context);
    return LeadingText(*Tag);
  }
  // Cuts from the first card to the end of the text, so an exact comparison also proves that
  // nothing follows the cards. If the cards were missing, find would return npos and substr would
  // throw.
  std::string Cards() {
    const std::string S = Render();
    return S.substr(S.find("<div id=\"card\""));
  }

  // Declaration order is construction order: App comes before Form, Form before T, and App and
  // Page before Context.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhonePageTransition* T;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Transition, ActiveRegionStaysWithinThePages) {
  EXPECT_EQ(T->TransitionSpeed(), 500);
  EXPECT_EQ(T->TransitionType(), ttSlide);
  T->SetActiveRegion(0);
  T->SetActiveRegion(1);
  EXPECT_EQ(T->ActiveRegion(), 0);  // no pages: nothing is taken
  AddPages(3);
  // The rows build on each other. An index outside the pages is ignored, not clamped: 3 and -1
  // leave the 2 set before them, and 7 leaves 0 where a clamp would give 2.
  for (const auto& [Value, Expected] : {std::pair{2, 2}, {3, 2}, {-1, 2}, {1, 1}, {0, 0}, {7, 0}}) {
    T->SetActiveRegion(Value);
    EXPECT_EQ(T->ActiveRegion(), Expected) << Value;
  }
}

TEST_F(Transition, StoredActiveRegionSurvivesLoading) {
  AddPages(3);
  // The setter ignores an index while there are no pages, so loading must not lose this 2 if it
  // meets the value before the regions.
  T->SetActiveRegion(2);
  const std::string Json = WriteComponentsToJSON(*Form);
  TIWAppForm Loaded(nullptr);
  ReadComponentsFromJSON(Loaded, Json);
  auto* L = dynamic_cast<TPEXIPhonePageTransition*>(Loaded.FindComponent("Pages"));
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(L->Regions().Count(), 3);
  // The reference must lead to the region in the loaded form, not back to the one in the original.
  EXPECT_EQ(L->Regions().Items(1)->IPhoneRegion(), Loaded.FindComponent("Page1"));
  EXPECT_EQ(L->ActiveRegion(), 2);
}

TEST_F(Transition, CardClassesAroundTheActivePage) {
  AddPages(3);
  // Each string starts with the quote that closes the card's id, because Expect joins it directly
  // to the card number.
  const std::string F = "\" class=\"face front\"></div>\r", P = "\" class=\"face front flip\"></div>\r",
                    B = "\" class=\"face back\"></div>\r";
  const auto Expect = [&](const std::string& C0, const std::string& C1, const std::string& C2) {
    return "<div id=\"card\" class=\"card\">\r<div id=\"PAGEScard0" + C0 + "<div id=\"PAGEScard1" + C1 +
           "<div id=\"PAGEScard2" + C2 + "</div>\r";
  };
  EXPECT_EQ(Cards(), Expect(F, B, B));
  T->SetActiveRegion(1);
  EXPECT_EQ(Cards(), Expect(P, F, B));
  T->SetActiveRegion(2);
  // The flip class belongs to the page just before the active one. Page 0 had it while page 1 was
  // active and goes to the back once page 2 is.
  EXPECT_EQ(Cards(), Expect(B, P, F));
  EXPECT_EQ(T->Align(), alClient);
}

TEST_F(Transition, StepsAndLoadFunction) {
  AddPages(3);
  T->SetActiveRegion(1);
  const std::string S = Render();
  // The limits come from the page count: with three pages the last index is 2, so stepping forward
  // stops there and stepping back stops at 0.
  EXPECT_TRUE(Has(S, "function PAGESnext(){\r  if (activeRegion < 2){\r"));
  EXPECT_TRUE(Has(S, "function PAGESprevious(){\r  if (activeRegion > 0){\r"));
  EXPECT_TRUE(Has(S, "var activeRegion = 1;\rvar trNext = false;\rvar trPrev = false;\r"));
  EXPECT_TRUE(Has(S, "function PagestransitionEnd(){\r  if (trNext){\r"));
  // Slide: the page before the active one waits left, the later ones right.
  EXPECT_TRUE(Has(S, "  card = document.getElementById(\"PAGEScard\" + 0);\r"
                     "  region0 = document.getElementById(\"PAGE0\");\r  card.appendChild(region0);\r"
                     "  region0.style.top = \"0px\";\r  region0.style.left = \"0px\";\r"
                     "  region0.style.right = \"0px\";\r  region0.style.bottom = \"0px\";\r"
                     "  card.style.webkitTransform = \"translate3d(-\" + window.innerWidth + \"px, 0px, 0px)\";\r"
                     "  card = document.getElementById(\"PAGEScard\" + 1);\r"));
  // The next card's line follows straight after region1's last style line, which shows that the
  // active card gets no transform.
  EXPECT_TRUE(Has(S, "  region1.style.bottom = \"0px\";\r  card = document.getElementById(\"PAGEScard\" + 2);\r"));
  EXPECT_TRUE(Has(S, "document.addEventListener('DOMContentLoaded', Pagesloaded, false);\r"
                     "window.addEventListener('resize', PAGESrefresh, false);\r"
                     "document.addEventListener('webkitTransitionEnd', PagestransitionEnd, false);\r"
                     "document.addEventListener('transitionend', PagestransitionEnd, false);\r"));

  T->SetTransitionType(ttDrop);
  const std::string D = Render();
  EXPECT_TRUE(Has(D, "    card.style.webkitTransform = \"translate3d(0px, \" + window.innerHeight + \"px, 0px)\";\r"));
  // With ttDrop a later page waits one window height above the view, hence the negative vertical
  // offset.
  EXPECT_TRUE(Has(D, "  region2.style.bottom = \"0px\";\r"
                     "  card.style.webkitTransform = \"translate3d(0px, -\" + window.innerHeight + \"px, 0px)\";\r"));
  // The page before waits in place, under the shown one.
  EXPECT_TRUE(Has(D, "  region0.style.bottom = \"0px\";\r  card = document.getElementById(\"PAGEScard\" + 1);\r"));

  T->SetVisible(false);
  const std::string H = Render();
  EXPECT_FALSE(Has(H, "DOMContentLoaded"));
  EXPECT_TRUE(Has(H, "document.addEventListener('webkitTransitionEnd'"));
  // The regions are children of the form, so hiding the transition does not reach them through the
  // parent; it has to be passed on to them.
  EXPECT_FALSE(T->Regions().Items(0)->IPhoneRegion()->Visible());
}

// Region 0 contains the transition and therefore its own card. Appending it to that card would
// make an element its own descendant, which the DOM refuses with an exception, so the script must
// leave that step out while page 1 is still moved.
TEST_F(Transition, APageWhoseRegionHoldsTheTransitionKeepsItsCardEmpty) {
  AddPages(2);
  T->SetParent(T->Regions().Items(0)->IPhoneRegion());
  const std::string S = Render();
  EXPECT_FALSE(Has(S, "card.appendChild(region0);"));
  EXPECT_TRUE(Has(S, "card.appendChild(region1);"));
}

TEST_F(Transition, SlideStartedFurtherOnKeepsEveryEarlierPageLeft) {
  AddPages(4);
  T->SetActiveRegion(2);
  const std::string S = Render();
  const std::string Left = "  card.style.webkitTransform = \"translate3d(-\" + window.innerWidth + \"px, 0px, 0px)\";\r";
  const std::string Right = "  card.style.webkitTransform = \"translate3d(\" + window.innerWidth + \"px, 0px, 0px)\";\r";
  // Starting at page 2 of four, pages 0 and 1 both wait on the left and page 3 on the right. The
  // loop's Page hides the fixture's page context of the same name.
  for (const auto& [Page, Transform] : {std::pair{0, Left}, {1, Left}, {3, Right}})
    EXPECT_TRUE(Has(S, "  region" + std::to_string(Page) + ".style.bottom = \"0px\";\r" + Transform)) << Page;
  EXPECT_TRUE(Has(S, "  region2.style.bottom = \"0px\";\r  card = document.getElementById(\"PAGEScard\" + 3);\r"));
  // A resize moves them a whole new window away.
  EXPECT_TRUE(Has(S, "function PAGESrefresh(){\r  for (i = 0; i < activeRegion; i++){\r"
                     "    card = document.getElementById(\"PAGEScard\" + i);\r  " + Left + "  }\r"
                     "  for (i = activeRegion + 1; i < 4; i++){\r"));
}

// Without pages the card container is still written, but empty, and the script registers no
// listeners.
TEST_F(Transition, NoPagesNoHandlers) {
  const std::string S = Render();
  EXPECT_FALSE(Has(S, "transitionEnd"));
  EXPECT_FALSE(Has(S, "loaded"));
  EXPECT_FALSE(Has(S, "addEventListener"));
  EXPECT_TRUE(Has(S, "<div id=\"card\" class=\"card\">\r</div>\r"));
}

TEST_F(Transition, RemovedRegionsLeaveEmptyCards) {
  AddPages(3);
  // Items 0 and 2 now share Page0, so deleting that one region has to clear both references.
  T->Regions().Items(2)->SetIPhoneRegion(T->Regions().Items(0)->IPhoneRegion());
  EXPECT_EQ(T->Regions().Items(1)->DisplayName(), "Page1");
  delete Form->FindComponent("Page0");
  EXPECT_EQ(T->Regions().Items(0)->IPhoneRegion(), nullptr);
  EXPECT_EQ(T->Regions().Items(2)->IPhoneRegion(), nullptr);
  // The display name is the region's own name while there is one, and falls back to the item's
  // index once the reference is gone.
  EXPECT_EQ(T->Regions().Items(0)->DisplayName(), "Region 0");

  const std::string S = Render();
  EXPECT_FALSE(Has(S, "region0"));
  EXPECT_TRUE(Has(S, "region1"));
  // The card itself stays, with its front class, so the numbering of the other cards does not
  // shift.
  EXPECT_TRUE(Has(S, "<div id=\"PAGEScard0\" class=\"face front\"></div>\r"));
}

TEST_F(Transition, StepsQueueBareStatements) {
  // The step calls are given no application, so one has to be bound for their statements to reach
  // its response.
  TIWApplication::TBinding Bind(&App);
  App.CallBackResponse().Clear();
  T->TransitionToNext();
  T->TransitionToPrevious();
  EXPECT_EQ(App.CallBackResponse().Scripts(), (std::vector<std::string>{"PAGESnext();", "PAGESprevious();"}));
}

TEST_F(Transition, ItemsCopyTheirFields) {
  AddPages(1);
  TIPhoneRegion* A = T->Regions().Items(0);
  A->SetName("first");
  A->SetTag(7);
  TIPhoneRegion* B = T->Regions().Add();
  B->Assign(*A);
  EXPECT_EQ(B->IPhoneRegion(), A->IPhoneRegion());
  EXPECT_EQ(B->Name(), "first");
  EXPECT_EQ(B->Tag(), 7);
  // Assign copies the region, name and tag but leaves the owner alone: the item still belongs to
  // the collection that added it.
  EXPECT_EQ(B->GetOwner(), &T->Regions());
  EXPECT_EQ(T->Regions().GetOwner(), T);
}
