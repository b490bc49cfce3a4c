// The page flip: the face rules of each animation, the client functions,
// the load function and its conditions, the queued switches, and the
// references to its regions.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ZUDErozoPageFlip.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Builds a page flip named Flip1 on a form and checks the text it renders: stylesheet, client
// functions and card markup. The fixture also makes two regions but does not assign them to the
// flip, so a test that needs filled faces calls SetFrontRegion and SetBackRegion first. Render
// reads the properties as they stand, so a changed property shows in the next call. In the
// expected text, element ids and client functions carry the upper-case FLIP1, while the load
// function keeps the name as it was set, Flip1loaded.
class PageFlip : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so App and Form exist before the flip is built
  // on them, and Page exists before Context takes it.
  PageFlip() : Form(new TIWAppForm(&App)), F(new TPEXIPhonePageFlip(Form)), Context(&App, Page) {
    F->SetName("Flip1");
    F->SetParent(Form);
    Front = AddRegion("FrontR");
    Back = AddRegion("BackR");
  }

  TPEXIPhoneRegion* AddRegion(const std::string& Name) {
    auto* R = new TPEXIPhoneRegion(Form);
    R->SetName(Name);
    R->SetParent(Form);
    return R;
  }

  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = F->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    return LeadingText(*Tag);
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhonePageFlip* F;
  TPEXIPhoneRegion* Front;
  TPEXIPhoneRegion* Back;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// Body must bring its own carriage returns. An empty body still gives a full rule: Rule("
// .face.front", "") is "#FLIP1 .face.front {", a return, "}" and a return.
std::string Rule(const std::string& Selector, const std::string& Body) { return "#FLIP1" + Selector + " {\r" + Body + "}\r"; }

}  // namespace

TEST_F(PageFlip, Defaults) {
  EXPECT_EQ(F->ActiveRegion(), arFront);
  EXPECT_EQ(F->AnimationSpeed(), 500);
  EXPECT_EQ(F->AnimationType(), atSlide);
  EXPECT_EQ(F->FrontBGColor(), 13946053);
  EXPECT_EQ(F->BackBGColorTo(), 13946053);
  EXPECT_EQ(F->FrontFont().Color(), 0x222222);
  EXPECT_EQ(F->BackFont().Size(), 14);
  EXPECT_EQ(F->Width(), 175);
  // The regions made by the fixture share the form with the flip, yet none is picked up as a face
  // by itself.
  EXPECT_EQ(F->FrontRegion(), nullptr);
}

TEST_F(PageFlip, FaceRulesByAnimation) {
  const std::string T = " -webkit-transform: ";
  struct TCase {
    TPEXAnimationType Type;
    TPEXActiveRegion Active;
    std::string Front, Back, FrontFlip, BackFlip;
  };
  // An empty string expects the rule to be present with nothing in it. Slide keeps the active face
  // at 0px and parks the other 9999px to the side: the back at +9999px while the front shows, the
  // front at -9999px while the back shows. Drop moves the back alone. The rotating types keep the
  // same base angles whichever side is active, as the swing row with arBack shows, and leave the
  // turn to the flip class.
  const TCase Cases[] = {
      {atDrop, arFront, "", T + "translate3d(0px, -9999px, 0px);\r", "", T + "translate3d(0px, 0px, 0px);\r"},
      {atDrop, arBack, "", T + "translate3d(0px, 0px, 0px);\r", "", T + "translate3d(0px, 0px, 0px);\r"},
      {atFlip, arFront, T + "rotateY(0deg);\r", T + "rotateY(180deg);\r -webkit-box-sizing: border-box;\r",
       T + "rotateY(-180deg);\r", T + "rotateY(0deg);\r"},
      {atSlide, arFront, T + "translate3d(0px, 0px, 0px);\r", T + "translate3d(9999px, 0px, 0px);\r", "", ""},
      {atSlide, arBack, T + "translate3d(-9999px, 0px, 0px);\r", T + "translate3d(0px, 0px, 0px);\r", "", ""},
      {atSwing, arBack, " -webkit-transform-origin: 0% 0%;\r" + T + "rotateX(0deg);\r",
       T + "rotateX(180deg);\r -webkit-transform-origin: 0% 100%;\r", T + "rotateX(-180deg);\r",
       T + "rotateX(0deg);\r"},
      {atTurn, arFront, " -webkit-transform-origin: 0% 0%;\r" + T + "rotateY(0deg);\r",
       T + "rotateY(180deg);\r -webkit-box-sizing: border-box;\r -webkit-transform-origin: 0% 0%;\r",
       T + "rotateY(-180deg);\r", T + "rotateY(0deg);\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(TPEXAnimationTypeNames()[C.Type] + "/" + TPEXActiveRegionNames()[C.Active]);
    F->SetAnimationType(C.Type);
    F->SetActiveRegion(C.Active);
    // Differs from the default of 500, so the 250ms expected below must come from the property.
    F->SetAnimationSpeed(250);
    const std::string S = Render();
    // Joining the four rules into one search also proves that they follow each other in this order
    // with nothing between them.
    EXPECT_TRUE(Has(S, Rule(" .face.front", C.Front) + Rule(" .face.back", C.Back) +
                           Rule(" .face.front.flip", C.FrontFlip) + Rule(" .face.back.flip", C.BackFlip)));
    EXPECT_TRUE(Has(S, Rule(" .face",
                            " overflow:hidden;\r position: absolute;\r width: 100%;\r height: 100%;\r"
                            " -webkit-perspective: 600;\r -webkit-backface-visibility: hidden;\r"
                            " -webkit-transform-style: preserve-3d;\r -webkit-transition: -webkit-transform 250ms ease-in-out;\r"
                            " filter: opacity(1);\r")));
  }
}

TEST_F(PageFlip, StyleThenScriptThenCard) {
  F->SetFrontBGColor(0x0000FF);
  F->SetFrontBGColorTo(0x00FF00);
  const std::string S = Render();
  // Searching backwards from position 0 can match at the very start or nowhere, so a result of 0
  // means the text begins this way.
  EXPECT_EQ(S.rfind("<style>\r#FLIP1 .front {\r background: -webkit-gradient(linear, left top, left bottom, from(", 0),
            0u);
  EXPECT_LT(S.find("</style>\r<script>\r"), S.find("</script>\r<div id=\"card\""));
  EXPECT_TRUE(Has(S, "#FLIP1 {\r overflow:hidden;\r}\r"));
  // Comparing the whole rest of the text makes the card the last thing rendered. If it were
  // absent, substr would throw on npos.
  EXPECT_EQ(S.substr(S.find("<div id=\"card\"")),
            "<div id=\"card\" class=\"card\">\r<div id=\"FLIP1front\" class=\"face front\"></div>\r"
            "<div id=\"FLIP1back\" class=\"face back\"></div>\r</div>\r");
  EXPECT_EQ(F->Align(), alClient);

  F->SetActiveRegion(arBack);
  const std::string B = Render();
  // With the back active the server writes the flip class on both faces, so the page opens turned
  // before any client function has run.
  EXPECT_TRUE(Has(B, "class=\"face front flip\"></div>\r<div id=\"FLIP1back\" class=\"face back flip\">"));
}

TEST_F(PageFlip, ClientFunctionsMoveOnlySlideAndDropByTransform) {
  F->SetAnimationType(atSlide);
  std::string S = Render();
  for (const char* Name : {"function FLIP1flip(){", "function FLIP1refresh(){", "function FLIP1front(){",
                           "function FLIP1back(){"})
    EXPECT_TRUE(Has(S, Name)) << Name;
  // The script uses the real window size where the stylesheet has 9999px: in a window 320px wide
  // the front goes to -320px while the back comes to 0px.
  EXPECT_TRUE(Has(S, "  f.className = \"face front flip\";\r  b.className = \"face back flip\";\r"
                     "  f.style.webkitTransform = \"translate3d(-\" + window.innerWidth + \"px, 0px, 0px)\";\r"
                     "  b.style.webkitTransform = \"translate3d(0px, 0px, 0px)\";\r}\r"));

  F->SetAnimationType(atDrop);
  S = Render();
  // Going back to the front in a drop lifts the back face by one window height. The front gets no
  // transform, as it stays in place underneath.
  EXPECT_TRUE(Has(S, "  f.className = \"face front\";\r  b.className = \"face back\";\r"
                     "  b.style.webkitTransform = \"translate3d(0px, -\" + window.innerHeight + \"px, 0px)\";\r}\r"));

  F->SetAnimationType(atSwing);
  S = Render();
  // For a swing the functions change class names alone, and the rotation comes from the .flip
  // rules.
  EXPECT_FALSE(Has(S, "webkitTransform"));
}

TEST_F(PageFlip, LoadFunctionOnlyWithBothRegions) {
  F->SetFrontRegion(Front);
  std::string S = Render();
  // One region is not enough for a load function, but the resize listener is written all the same.
  EXPECT_FALSE(Has(S, "Flip1loaded"));
  EXPECT_TRUE(Has(S, "window.addEventListener('resize', FLIP1refresh, false);\r"));

  F->SetBackRegion(Back);
  // Starts from another alignment, so that alClient after rendering shows that the flip changed
  // it.
  Front->SetAlign(alTop);
  S = Render();
  EXPECT_TRUE(Has(S, "function Flip1loaded(){\r  var frontregion = document.getElementById(\"FRONTR\");\r"
                     "  var backregion = document.getElementById(\"BACKR\");\r"));
  // The region fills its face, whatever insets its place among the bars gave it.
  EXPECT_TRUE(Has(S, "  f.appendChild(frontregion);\r  frontregion.style.top = \"0px\";\r"
                     "  frontregion.style.left = \"0px\";\r  frontregion.style.right = \"0px\";\r"
                     "  frontregion.style.bottom = \"0px\";\r  b.appendChild(backregion);\r"));
  // The front is active, so the back is placed one window width to the right, ready to slide in.
  EXPECT_TRUE(Has(S, "  b.style.webkitTransform = \"translate3d(\" + window.innerWidth + \"px, 0px, 0px)\";\r}\r"));
  EXPECT_TRUE(Has(S, "document.addEventListener('DOMContentLoaded', Flip1loaded, false);\r"));
  EXPECT_EQ(Front->Align(), alClient);

  // An invisible page flip hides its regions and listens for nothing.
  F->SetVisible(false);
  S = Render();
  EXPECT_FALSE(Front->Visible());
  EXPECT_FALSE(Back->Visible());
  EXPECT_FALSE(Has(S, "addEventListener"));
  // The function is still written while the flip is invisible, but no listener calls it.
  EXPECT_TRUE(Has(S, "function Flip1loaded(){"));
}

TEST_F(PageFlip, ARegionHoldingTheFlipIsNotMovedIntoAFace) {
  // The page cannot move the back region into a face inside it.
  F->SetFrontRegion(Front);
  F->SetBackRegion(Back);
  F->SetParent(Back);
  const std::string S = Render();
  // Back now contains the flip and so both faces, and the DOM refuses to append an element to its
  // own descendant. The front region alone could be moved, yet the whole load function is left
  // out.
  EXPECT_FALSE(Has(S, "Flip1loaded"));
  EXPECT_FALSE(Has(S, "appendChild"));
  EXPECT_TRUE(Has(S, "window.addEventListener('resize', FLIP1refresh, false);\r"));
}

TEST_F(PageFlip, SlideQueuesBareStatements) {
  TIWApplication::TBinding Bind(&App);
  // Emptied first, so that the list compared below holds just the two calls made here, in their
  // order.
  App.CallBackResponse().Clear();
  F->SlideToBack();
  F->SlideToFront();
  EXPECT_EQ(App.CallBackResponse().Scripts(), (std::vector<std::string>{"FLIP1back();", "FLIP1front();"}));
}

TEST_F(PageFlip, RemovedRegionsAreForgottenAndThePageStillRenders) {
  F->SetFrontRegion(Front);
  F->SetBackRegion(Back);
  // Deleting one region clears that reference and leaves the other. With a single region left, the
  // next rendering must also drop the load function.
  delete Back;
  EXPECT_EQ(F->BackRegion(), nullptr);
  EXPECT_EQ(F->FrontRegion(), Front);
  EXPECT_FALSE(Has(Render(), "loaded"));
  delete Front;
  EXPECT_EQ(F->FrontRegion(), nullptr);

  // A region of another owner is forgotten too.
  TIWAppForm Other(nullptr);
  // Foreign and the flip have no owner in common, so clearing the reference cannot depend on a
  // shared one. It is deleted before Other goes out of scope.
  auto* Foreign = new TPEXIPhoneRegion(&Other);
  F->SetFrontRegion(Foreign);
  delete Foreign;
  EXPECT_EQ(F->FrontRegion(), nullptr);
}
