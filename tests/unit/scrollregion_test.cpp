// The scroll region: the wrapped region rendering (frame, content element,
// marker, script and style texts), the content extent with and without
// horizontal scrolling, the bar-height sum by exact class names, the
// script file, ScrollToTop and the design-time preview.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoFooter.h"
#include "controls/ZUDErozoHeader.h"
#include "controls/ZUDErozoMenu.h"
#include "controls/ZUDErozoScrollRegion.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;

namespace {

// Every test gets a fresh application, form and scroll region. What is made with new is handed an
// owner (the application for the form, the form for the region and its labels), and the fixture
// deletes nothing itself. The tests add children, render through Context or Text() and compare the
// result.
class ScrollRegion : public ::testing::Test {
 protected:
  ScrollRegion() : Form(new TIWAppForm(&App)), R(new TPEXIPhoneScrollRegion(Form)), Context(&App, Page) {
    R->SetName("Region1");
    R->SetBounds(0, 44, 390, 300);
    R->SetParent(Form);
    App.SetActiveForm(Form);
  }

  // Takes a size, not a right and bottom edge. The form is the owner, but the scroll region is the
  // parent, which makes the label part of the region's content.
  TIWLabel* AddChild(int Left, int Top, int Width, int Height) {
    auto* L = new TIWLabel(Form);
    L->SetBounds(Left, Top, Width, Height);
    L->SetParent(R);
    return L;
  }

  // The text after the content element.
  std::string Text() {
    // The tag dies when this call ends, so its text goes out as a copy. Without a text at index 1
    // the result is empty, and the caller's comparison fails instead of a null pointer being read.
    std::unique_ptr<TIWHTMLTag> Tag = R->RenderHTML(Context);
    const std::string* T = Tag->Contents().TextAt(1);
    return T ? *T : std::string();
  }

  // Members are built in the order declared here, whatever the initializer list says: App has to
  // precede Form, and Page has to precede Context.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneScrollRegion* R;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// A header of a class of its own name, derived from the pack's.
class TMyHeader : public TPEXIPhoneHeader {
 public:
  using TPEXIPhoneHeader::TPEXIPhoneHeader;
  static const TClass& StaticClass() {
    static const TClass C("TMyHeader", &TPEXIPhoneHeader::StaticClass());
    return C;
  }
  // Without this override an object would report an inherited class, and a bar sum that goes by
  // exact class names could not tell it from the pack's own header.
  const TClass& ClassType() const override { return StaticClass(); }
};

}  // namespace

TEST_F(ScrollRegion, FrameHoldsTheContentElementWithTheMarkerFirst) {
  R->SetColor(0x00FF00);
  TIWLabel* Child = AddChild(10, 500, 100, 100);
  Child->SetName("Child");
  std::unique_ptr<TIWHTMLTag> Frame = R->RenderHTML(Context);
  EXPECT_EQ(Frame->Tag(), "DIV");
  // The frame takes the region's own style; the content element loses it.
  EXPECT_EQ(Frame->Params().Items(), (std::vector<std::pair<std::string, std::string>>{
                                         {"style", "border:none;background-color:#00FF00;overflow:hidden;"
                                                   "box-sizing:border-box;"}}));
  ASSERT_EQ(Frame->Contents().Count(), 2);
  const TIWMarkupLanguageTag* Content = Frame->Contents().TagAt(0);
  ASSERT_NE(Content, nullptr);
  EXPECT_EQ(Content->Params().GetValue("id"), "REGION1scroller");
  EXPECT_EQ(Content->Params().GetValue("style"), " ");
  ASSERT_EQ(Content->Contents().Count(), 2);
  ASSERT_NE(Content->Contents().TextAt(0), nullptr);
  // The empty span is what the selector in ScrollToTop's script finds, so it has to be a direct
  // child of the content element.
  EXPECT_EQ(*Content->Contents().TextAt(0), "<span></span>");
  ASSERT_NE(Content->Contents().TagAt(1), nullptr);
  EXPECT_EQ(Content->Contents().TagAt(1)->Params().GetValue("id"), "CHILD");
  // The region's border is off for good.
  EXPECT_EQ(R->BorderOptions().NumericWidth(), 0);
  EXPECT_EQ(R->BorderOptions().Style(), brsNone);
}

TEST_F(ScrollRegion, ScriptAndStyleText) {
  // The child ends at 500 + 100 = 600; the 15 pixels added to that give the 615px of the style
  // text.
  AddChild(0, 500, 100, 100);
  auto* Header = new TPEXIPhoneHeader(Form);
  // No alignment is set here, yet these 44 pixels turn up in otherH: a new header already has an
  // alignment that counts.
  Header->SetHeight(44);
  Header->SetParent(Form);
  // Lines end in a bare carriage return. The loaded function carries the component's name as
  // written, Region1, while the ids and the variable use its upper-case form.
  EXPECT_EQ(Text(),
            "<script type=\"text/javascript\">\r"
            "var REGION1myScroll;\r"
            "function Region1loaded() {\r"
            "\tREGION1setHeight();\t\r"
            "\tREGION1myScroll = new iScroll('REGION1scroller', {desktopCompatibility:true});\r"
            "}\r"
            "function REGION1setHeight() {\r"
            "  var otherH = 44;\r"
            "\tvar wrapperH = window.innerHeight - otherH;\r"
            "\tvar wrapperW = window.innerWidth;\r"
            "\tdocument.getElementById('REGION1').style.height = wrapperH + 'px';\r"
            "\tdocument.getElementById('REGION1').style.width = wrapperW + 'px';\r"
            "}\r"
            "window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', "
            "REGION1setHeight, false);\r"
            "if ('onorientationchange' in window) window.addEventListener('resize', function () { "
            "REGION1setHeight(); if (REGION1myScroll) REGION1myScroll.refresh(); }, false);\r"
            "document.addEventListener('touchmove', function (e) { e.preventDefault(); }, {passive: false});\r"
            "document.addEventListener('DOMContentLoaded', Region1loaded, false);\r"
            "</script>\r"
            "<style type=\"text/css\" media=\"all\">\r"
            "#REGION1 {\r\tposition:relative;\t\r\tz-index:1;\t\t\t\r\toverflow:hidden;\r}\r"
            "#REGION1scroller {\r\t-webkit-tap-highlight-color:rgba(0,0,0,0);\r\tpadding:0;\r"
            "  height:615px;\r\twidth:100%;\r}\r"
            "</style>\r");
  EXPECT_EQ(Page.ScriptFiles(), (std::vector<std::string>{"/js/QVOISCROLL.js"}));
  EXPECT_NE(TIWServerInternalFiles::Find("/js/QVOISCROLL.js"), nullptr);
}

TEST_F(ScrollRegion, ContentExtentFromTheChildren) {
  struct TCase {
    const char* What;
    bool Horizontal;
    std::vector<TRect> Children;  // left, top, right, bottom
    const char* Rule;
  };
  // The extent is the furthest child edge plus 15, or 15 alone without children. In the vertical
  // case the bottom edge 600 gives 615, and the right edge 800 is ignored. Sideways, both axes
  // count: 90 + 15 = 105 high and 600 + 15 = 615 wide, each taken from a different child.
  const TCase Cases[] = {
      {"no children", false, {}, "  height:15px;\r\twidth:100%;\r}\r"},
      {"no children, sideways", true, {}, "  height:15px;\r  width:15px;\r}\r"},
      {"vertical", false, {{0, 0, 40, 600}, {300, 100, 800, 200}}, "  height:615px;\r\twidth:100%;\r}\r"},
      {"sideways", true, {{100, 0, 600, 20}, {0, 30, 50, 90}}, "  height:105px;\r  width:615px;\r}\r"},
  };
  // One region serves all the cases, so the children of the previous case go first. Deleting a
  // child takes it out of the region's list, which is why index 0 is deleted until the list is
  // empty.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    while (R->ControlCount() > 0) delete R->Controls(0);
    for (const TRect& B : C.Children) AddChild(B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top);
    R->SetEnableHorizontalScrolling(C.Horizontal);
    const std::string T = Text();
    EXPECT_TRUE(Has(T, std::string("#REGION1scroller {\r\t-webkit-tap-highlight-color:rgba(0,0,0,0);\r\tpadding:0;\r") +
                           C.Rule))
        << T;
  }
}

TEST(ScrollRegionBars, OnlyThePacksAlignedVisibleBarsAndSiblingRegionsCount) {
  TIWApplication App{"s", "t"};
  auto* Form = new TIWAppForm(&App);
  const auto Add = [&](TIWBaseControl* C, TIWContainer* Parent, TAlign Align, int Height, bool Visible = true) {
    C->SetAlign(Align);
    C->SetHeight(Height);
    C->SetVisible(Visible);
    C->SetParent(Parent);
    return C;
  };
  // This region is aligned and visible too, but it holds the scroll region instead of standing
  // beside it, so its 600 pixels stay out of the sum.
  auto* PageRegion = static_cast<TIWRegion*>(Add(new TIWRegion(Form), Form, alClient, 600));
  auto* R = static_cast<TPEXIPhoneScrollRegion*>(Add(new TPEXIPhoneScrollRegion(Form), PageRegion, alNone, 300));

  // Counted: bars at any level up, aligned regions beside the scroll region.
  Add(new TPEXIPhoneHeader(Form), Form, alTop, 44);
  Add(new TPEXIPhoneFooter(Form), Form, alBottom, 40);
  Add(new TPEXIPhoneMenu(Form), PageRegion, alBottom, 48);
  Add(new TIWRegion(Form), PageRegion, alTop, 25);
  // Not counted: hidden, unaligned, derived classes, and regions that are
  // not beside the scroll region.
  Add(new TPEXIPhoneFooter(Form), Form, alBottom, 1000, false);
  // The heights that must not count double from 1000 upward, so a wrong total tells which control
  // slipped in: 4157 would be the derived header, 3157 the hidden footer and this menu together.
  Add(new TPEXIPhoneMenu(Form), Form, alNone, 2000);
  Add(new TMyHeader(Form), Form, alTop, 4000);
  Add(new TIWRegion(Form), PageRegion, alNone, 8000);
  Add(new TIWRegion(Form), Form, alTop, 16000);
  Add(new TIWLabel(Form), PageRegion, alTop, 32000);
  auto* Inner = static_cast<TIWRegion*>(Add(new TIWRegion(Form), PageRegion, alTop, 64000, false));
  // The header itself is visible and aligned, but its parent is a sibling of the scroll region,
  // not one of the containers around it.
  Add(new TPEXIPhoneHeader(Form), Inner, alTop, 128000);

  TIWPageContext40 Page;
  TIWCompContext Context(&App, Page);
  std::unique_ptr<TIWHTMLTag> Frame = R->RenderHTML(Context);
  const std::string* Text = Frame->Contents().TextAt(1);
  ASSERT_NE(Text, nullptr);
  // 44 + 40 + 48 + 25 = 157. The carriage return closes the number, so a longer one starting with
  // 157 does not match.
  EXPECT_NE(Text->find("  var otherH = 157;\r"), std::string::npos) << *Text;
}

TEST_F(ScrollRegion, ScrollToTopQueuesABareJumpToTheMarker) {
  R->ScrollToTop();  // outside a request: nothing to queue on
  TIWApplication::TBinding Bind(&App);
  R->ScrollToTop();
  // Two calls but one script: the call made before the binding left nothing behind. The script
  // uses the variable that the rendered page declares.
  EXPECT_EQ(App.CallBackResponse().Scripts(),
            (std::vector<std::string>{"REGION1myScroll.scrollToElement(\"#REGION1scroller > span\", \"0s\");"}));
}

TEST_F(ScrollRegion, NeedsTheHTMLPageContext) {
  TIWPageContext Other;
  TIWCompContext OtherContext(&App, Other);
  EXPECT_THROW(R->RenderHTML(OtherContext), EInvalidCast);
}

TEST_F(ScrollRegion, PublishedAndStreamedWithItsChildren) {
  const TClass& C = TPEXIPhoneScrollRegion::StaticClass();
  ASSERT_EQ(C.OwnProperties().size(), 1u);
  EXPECT_EQ(C.OwnProperties()[0].Name, "EnableHorizontalScrolling");
  EXPECT_EQ(C.OwnProperties()[0].Default, TPropValue(false));
  EXPECT_FALSE(R->EnableHorizontalScrolling());
  EXPECT_TRUE(C.InheritsFrom(TIWRegion::StaticClass()));

  // True differs from the default, so reading it back proves that the value went through the JSON.
  R->SetEnableHorizontalScrolling(true);
  TIWLabel* Child = AddChild(5, 6, 7, 8);
  Child->SetName("Inside");
  const std::string Json = WriteComponentsToJSON(*Form);
  TIWAppForm Copy(nullptr);
  ReadComponentsFromJSON(Copy, Json);
  auto* Read = dynamic_cast<TPEXIPhoneScrollRegion*>(Copy.FindComponent("Region1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_TRUE(Read->EnableHorizontalScrolling());
  ASSERT_EQ(Read->ControlCount(), 1);
  EXPECT_EQ(Read->Controls(0)->Name(), "Inside");
}

TEST_F(ScrollRegion, PreviewIsFilledWithTheRegionsColor) {
  R->SetColor(0x336699);
  R->IWPaint();
  TCanvas& C = R->Canvas();
  ASSERT_EQ(C.Width(), 390);
  ASSERT_EQ(C.Height(), 300);
  // Both outermost corners and an inner point: a coloured region has no grey frame, unlike the
  // uncoloured one in the next test.
  for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{0, 0}, {389, 299}, {200, 150}}) {
    EXPECT_EQ(C.Pixel(X, Y), 0x336699) << X << "," << Y;
  }
}

TEST_F(ScrollRegion, PreviewWithoutAColorIsItsFrameOnWhite) {
  R->IWPaint();
  TCanvas& C = R->Canvas();
  EXPECT_EQ(C.Pixel(200, 150), 0xFFFFFF);
  EXPECT_EQ(C.Pixel(0, 150), clGray);
}
