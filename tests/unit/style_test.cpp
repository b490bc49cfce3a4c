// The page style: the head lines it adds to its form (conditions, order,
// each line once however often the page is rendered), the invalid cast
// on another parent, the hidden DIV with the body rule, the address-bar
// script, its published list and its preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoStyle.h"
#include "rtl/SysUtils.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::LeadingText;

namespace {

// These constants are whole head lines, compared character by character, so a change in spacing,
// quoting or closing of the style's output fails the head tests that expect them.
const std::string Viewport =
    "<meta name=\"viewport\" content=\"initial-scale=1.0001, minimum-scale=1.0001, maximum-scale=1.0001, "
    "user-scalable=no\"/>";
const std::string Black = "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"black\">";
const std::string Capable = "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">";

using TLines = std::vector<std::string>;

// App is declared before Form, S and Context because each of them is built from it or from the
// form made with it, and members are initialized in order of declaration. Form and S are plain
// pointers, so a test that deletes one must reset it itself.
class Style : public ::testing::Test {
 protected:
  Style() : Form(new TIWAppForm(&App)), S(new TPEXIPhoneStyle(Form)), Context(&App, Page) {
    S->SetName("Style1");
    S->SetParent(Form);
    App.SetActiveForm(Form);
  }

  // Checks the wrapper on each call, so a test that only wants the text also confirms the hidden
  // DIV with its single parameter and single content. A failed EXPECT does not stop it: the text
  // is returned all the same.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = S->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Params().Items(), (std::vector<std::pair<std::string, std::string>>{{"style", "display:none;"}}));
    EXPECT_EQ(Tag->Contents().Count(), 1);
    return LeadingText(*Tag);
  }

  // Returned by value, so a test can keep the result as a snapshot and compare it with the head
  // after further rendering.
  TLines Head() const { return Form->ExtraHeader().Items(); }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneStyle* S;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Style, ConstructorDefaultsAndPublishedList) {
  // Colors are integers with red in the lowest byte: 13946053 is 0xD4CCC5, which reads #C5CCD4 in
  // page notation, and 2236962 is 0x222222.
  EXPECT_EQ(S->BGColor(), 13946053);
  EXPECT_EQ(S->BGColorTo(), 13946053);
  EXPECT_EQ(S->Font().FontName(), "Helvetica");
  EXPECT_EQ(S->Font().Color(), 2236962);
  EXPECT_EQ(S->Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(S->Font().Size(), 14);
  EXPECT_TRUE(S->FullScreen());
  EXPECT_FALSE(S->HideAddressBar());
  EXPECT_EQ(S->IconImage(), "");
  EXPECT_EQ(S->StartupImage(), "");
  EXPECT_EQ(S->StatusbarStyle(), ssDefault);
  EXPECT_FALSE(S->UsePrecomposedIcon());
  EXPECT_EQ(S->Width(), 175);

  const TClass& C = TPEXIPhoneStyle::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  // The vectors are compared whole, so a property added, removed or published in another place
  // fails here.
  EXPECT_EQ(Own, (std::vector<std::string>{"BGColor", "BGColorTo", "Font", "FullScreen", "HideAddressBar",
                                            "IconImage", "StartupImage", "StatusbarStyle", "UsePrecomposedIcon"}));
  // The published defaults repeat the values the constructor is checked for above; whoever changes
  // one has to change the other with it.
  EXPECT_EQ(C.FindProperty("BGColor")->Default, TPropValue(int64_t{13946053}));
  EXPECT_EQ(C.FindProperty("BGColorTo")->Default, TPropValue(int64_t{13946053}));
  EXPECT_EQ(C.FindProperty("FullScreen")->Default, TPropValue(true));
  EXPECT_EQ(C.FindProperty("HideAddressBar")->Default, TPropValue(false));
  EXPECT_EQ(C.FindProperty("StatusbarStyle")->Default, TPropValue(int64_t{ssDefault}));
  EXPECT_EQ(C.FindProperty("StatusbarStyle")->Names, (std::vector<std::string>{"ssBlack", "ssDefault"}));
  EXPECT_EQ(C.FindProperty("UsePrecomposedIcon")->Default, TPropValue(false));

  // The class registry creates it by name, as form reading does.
  TComponent Owner(nullptr);
  TComponent* Made = CreateComponent("TPEXIPhoneStyle", &Owner);
  // ASSERT rather than EXPECT, because the static_cast below relies on Made being a
  // TPEXIPhoneStyle.
  ASSERT_NE(dynamic_cast<TPEXIPhoneStyle*>(Made), nullptr);
  SetPropValue(*Made, "StatusbarStyle", int64_t{ssBlack});
  EXPECT_EQ(static_cast<TPEXIPhoneStyle*>(Made)->StatusbarStyle(), ssBlack);
}

TEST_F(Style, HeadLinesByProperties) {
  const std::string Icon = "<link rel=\"apple-touch-icon\" href=\"/i.png\">";
  const std::string Tab = "<link rel=\"icon\" href=\"/i.png\">";
  const std::string Precomposed = "<link rel=\"apple-touch-icon-precomposed\" href=\"/i.png\">";
  const std::string Startup = "<link rel=\"apple-touch-startup-image\" href=\"/s.png\">";
  struct TCase {
    bool Full;
    TPEXStatusbarStyle Bar;
    std::string StartupImage, IconImage;
    bool Precomposed;
    TLines Lines;
  };
  // The last row shows the full order: viewport, black bar, start-up image, icon, tab icon,
  // web-application line. The other rows are the same sequence with gaps, so each row checks
  // position as well as presence.
  const TCase Cases[] = {
      {false, ssDefault, "", "", false, {Viewport}},
      {true, ssDefault, "", "", false, {Viewport, Capable}},
      // A black status bar implies the web-application mode.
      {false, ssBlack, "", "", false, {Viewport, Black, Capable}},
      {false, ssDefault, "/s.png", "", false, {Viewport, Startup}},
      // The icon stands for the page in the browser's tab too.
      {false, ssDefault, "", "/i.png", false, {Viewport, Icon, Tab}},
      // The precomposed icon replaces the plain one.
      {false, ssDefault, "", "/i.png", true, {Viewport, Precomposed, Tab}},
      // Without an icon the precomposed flag adds nothing.
      {false, ssDefault, "", "", true, {Viewport}},
      {true, ssBlack, "/s.png", "/i.png", true, {Viewport, Black, Startup, Precomposed, Tab, Capable}},
  };
  for (const TCase& C : Cases) {
    // Starts each case with an empty head. The style has to put its lines back although it added
    // them in the case before, so it must look at the head itself and not only remember what it
    // once added.
    Form->ExtraHeader().Clear();
    S->SetFullScreen(C.Full);
    S->SetStatusbarStyle(C.Bar);
    S->SetStartupImage(C.StartupImage);
    S->SetIconImage(C.IconImage);
    S->SetUsePrecomposedIcon(C.Precomposed);
    Render();
    EXPECT_EQ(Head(), C.Lines) << "full " << C.Full << " bar " << C.Bar << " startup '" << C.StartupImage
                               << "' icon '" << C.IconImage << "' precomposed " << C.Precomposed;
  }
}

TEST_F(Style, EachHeadLineOnceHoweverOftenRendered) {
  S->SetStatusbarStyle(ssBlack);
  S->SetStartupImage("/s.png");
  S->SetIconImage("/i.png");
  Render();
  const TLines First = Head();
  // The six are the viewport, black bar, start-up image, icon, tab icon and web-application lines.
  // FullScreen is left at its default here, and the black bar would bring the last one anyway.
  ASSERT_EQ(First.size(), 6u);
  Render();
  EXPECT_EQ(Head(), First);

  // Through the whole page: two views give the same page head.
  std::string Head1, Head2, Body;
  App.RenderPage(Head1, Body);
  App.RenderPage(Head2, Body);
  EXPECT_EQ(Head1, Head2);
  size_t Count = 0;
  // The search resumes one character after each hit, so a second copy anywhere in the head would
  // be counted.
  for (size_t At = Head2.find(Viewport); At != std::string::npos; At = Head2.find(Viewport, At + 1)) ++Count;
  EXPECT_EQ(Count, 1u);
  // The page style's line stands in for the form's default one.
  EXPECT_EQ(Head2.find(TIWAppForm::DefaultViewportLine), std::string::npos);

  // A second page style on the form adds nothing the first has added.
  auto* Other = new TPEXIPhoneStyle(Form);
  Other->SetParent(Form);
  Other->SetStatusbarStyle(ssBlack);
  Other->SetStartupImage("/s.png");
  Other->SetIconImage("/i.png");
  Other->RenderHTML(Context);
  EXPECT_EQ(Head(), First);
}

TEST_F(Style, HeadLinesOfTheDeveloperStayAsTheyAre) {
  // A line already in the head is not added again; the others keep their
  // place, and the comparison is exact (an icon URL differing in case is
  // another icon).
  Form->ExtraHeader().Add("<title-extra>");
  Form->ExtraHeader().Add(Viewport);
  Form->ExtraHeader().Add("<link rel=\"apple-touch-icon\" href=\"/I.png\">");
  // The two renderings below append only the icon, tab icon and web-application lines. The
  // viewport line put in by hand keeps its second place instead of moving to the front.
  S->SetIconImage("/i.png");
  Render();
  Render();
  EXPECT_EQ(Head(), (TLines{"<title-extra>", Viewport, "<link rel=\"apple-touch-icon\" href=\"/I.png\">",
                            "<link rel=\"apple-touch-icon\" href=\"/i.png\">", "<link rel=\"icon\" href=\"/i.png\">",
                            Capable}));
}

TEST_F(Style, HeadFollowsThePropertiesFromRenderingToRendering) {
  const std::string Icon = "<link rel=\"apple-touch-icon\" href=\"/i.png\">";
  const std::string Tab = "<link rel=\"icon\" href=\"/i.png\">";
  const std::string Precomposed = "<link rel=\"apple-touch-icon-precomposed\" href=\"/i.png\">";
  const std::string Startup = "<link rel=\"apple-touch-startup-image\" href=\"/s.png\">";
  S->SetIconImage("/i.png");
  Render();
  ASSERT_EQ(Head(), (TLines{Viewport, Icon, Tab, Capable}));

  // Each step renders again on the same form; the head always holds the
  // lines of the current properties, in their order.
  struct TStep {
    const char* What;
    std::function<void()> Change;
    TLines Lines;
  };
  // The steps build on each other, so their order matters. Turning full screen off changes nothing
  // while the bar is black; the default bar then drops two lines at once, Black and Capable. After
  // "no images" the precomposed flag is still set but yields no line.
  const TStep Steps[] = {
      {"precomposed icon", [&] { S->SetUsePrecomposedIcon(true); }, {Viewport, Precomposed, Tab, Capable}},
      {"start-up image", [&] { S->SetStartupImage("/s.png"); }, {Viewport, Startup, Precomposed, Tab, Capable}},
      {"black bar", [&] { S->SetStatusbarStyle(ssBlack); }, {Viewport, Black, Startup, Precomposed, Tab, Capable}},
      {"full screen off, bar black", [&] { S->SetFullScreen(false); },
       {Viewport, Black, Startup, Precomposed, Tab, Capable}},
      {"default bar", [&] { S->SetStatusbarStyle(ssDefault); }, {Viewport, Startup, Precomposed, Tab}},
      {"no images", [&] { S->SetStartupImage(""); S->SetIconImage(""); }, {Viewport}},
      {"full screen", [&] { S->SetFullScreen(true); }, {Viewport, Capable}},
  };
  // The head is not cleared between steps, so the style has to take out its own outdated lines.
  // The start-up image must also land before the icon lines already there, which plain appending
  // would not give.
  for (const TStep& Step : Steps) {
    Step.Change();
    Render();
    EXPECT_EQ(Head(), Step.Lines) << Step.What;
  }
}

TEST_F(Style, LinesOfTheDeveloperStayEvenWhenTheStyleStopsGivingThem) {
  Form->ExtraHeader().Add(Capable);  // the developer's, before any rendering
  S->SetIconImage("/i.png");
  Render();
  Form->ExtraHeader().Add("<link rel=\"apple-touch-icon\" href=\"/i.png\">");  // identical to the style's own
  Form->ExtraHeader().Add("<dev>");
  // From here the style wants neither Capable nor the icon lines. Both texts stay once, as the
  // developer's, while the tab icon, which only the style gave, goes.
  S->SetFullScreen(false);
  S->SetIconImage("");
  Render();
  EXPECT_EQ(Head(), (TLines{Capable, Viewport, "<link rel=\"apple-touch-icon\" href=\"/i.png\">", "<dev>"}));

  // Taken off the form, or destroyed, the style takes its own lines along.
  S->SetFullScreen(true);
  Render();
  // No rendering follows before the check: leaving the parent must itself remove the viewport
  // line.
  S->SetParent(nullptr);
  EXPECT_EQ(Head(), (TLines{Capable, "<link rel=\"apple-touch-icon\" href=\"/i.png\">", "<dev>"}));
  S->SetParent(Form);
  Render();
  // Deleted by hand to see what destruction does to the head; the pointer is reset because the
  // fixture still holds it.
  delete S;
  S = nullptr;
  EXPECT_EQ(Head(), (TLines{Capable, "<link rel=\"apple-touch-icon\" href=\"/i.png\">", "<dev>"}));
}

TEST_F(Style, OnARegionTheRenderingFailsWithAnInvalidCast) {
  auto* Region = new TIWRegion(Form);
  Region->SetParent(Form);
  S->SetParent(Region);
  EXPECT_THROW(S->RenderHTML(Context), EInvalidCast);
  // The cast has to fail before the first line is added, otherwise a failed rendering would leave
  // traces in the form's head.
  EXPECT_TRUE(Form->ExtraHeader().IsEmpty());

  S->SetParent(nullptr);
  EXPECT_THROW(S->RenderHTML(Context), EInvalidCast);
}

TEST_F(Style, BodyRuleInTheHiddenDiv) {
  // The bytes swap places on the way to the page: 0x0000FF comes out as #FF0000, while 0x00FF00
  // stays #00FF00.
  S->SetBGColor(0x0000FF);
  S->SetBGColorTo(0x00FF00);
  // Taken from the font itself, so the test fixes where the font text stands, not its wording. The
  // size has its own line further down in the rule.
  const std::string FontText = S->Font().FontToStringStyle(&App.Browser(), nullptr);
  EXPECT_EQ(Render(),
            " <style>\r"
            " body {\r"
            " background: -webkit-gradient(linear, left top, left bottom, from(#FF0000), to(#00FF00));\r"
            " background-attachment: fixed;" +
                FontText +
                "\r"
                " font-size: 14px;\r"
                " margin: 0;\r"
                " padding: 0;\r"
                " -webkit-text-size-adjust: none;\r"
                " -webkit-user-select: none;\r"
                " -webkit-tap-highlight-color: transparent;\r"
                "}\r"
                "</style>\r");
  // Guards the comparison above, which an empty font text on both sides would also pass.
  EXPECT_NE(FontText.find("Helvetica"), std::string::npos);

  S->Font().SetSize(17);
  EXPECT_NE(Render().find("\r font-size: 17px;\r"), std::string::npos);
}

TEST_F(Style, HideAddressBarScriptComesFirst) {
  const std::string Script =
      "<script>\r"
      "STYLE1hidescrollbar();\r"
      " window.addEventListener('load', function (e) { setTimeout(function () { window.scrollTo(0, 1) }, 1); }, "
      "false);"
      " function STYLE1hidescrollbar(){  window.scrollTo(0, 1);}\r"
      " window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', "
      "STYLE1hidescrollbar, false);\r"
      "</script>\r";
  const std::string StyleOnly = Render();
  // rfind with position 0 looks at the start only, so this is a prefix test.
  EXPECT_EQ(StyleOnly.rfind(" <style>\r", 0), 0u);
  EXPECT_EQ(StyleOnly.find("<script>"), std::string::npos);

  // The script depends on HideAddressBar alone.
  S->SetHideAddressBar(true);
  S->SetFullScreen(false);
  // The script is put in front and the style text stays byte for byte the same.
  EXPECT_EQ(Render(), Script + StyleOnly);
  S->SetStatusbarStyle(ssBlack);
  S->SetIconImage("/i.png");
  EXPECT_EQ(Render(), Script + StyleOnly);
}

TEST_F(Style, PreviewShowsTheNameOverTheGradient) {
  TComponent Owner(nullptr);
  Owner.SetDesigning(true);
  auto* P = new TPEXIPhoneStyle(&Owner);
  P->SetName("PageStyle");
  // With 80 rows the first keeps BGColor exactly. The last is 79 of 80 steps on: 255 * 79 / 80 is
  // about 252 (0xFC) of green, leaving 3 of red, so BGColorTo itself is not reached.
  P->SetHeight(80);  // one row per band
  P->SetBGColor(0x0000FF);
  P->SetBGColorTo(0x00FF00);
  P->IWPaint();
  TCanvas& C = P->Canvas();
  EXPECT_EQ(C.Font().Name, "Helvetica");
  EXPECT_EQ(C.Font().Size, 14);
  EXPECT_EQ(C.Font().Color, 2236962);
  EXPECT_EQ(C.Pixel(0, 0), 0x0000FF);
  EXPECT_EQ(C.Pixel(0, 79), 0x00FC03);  // the last of 80 steps towards BGColorTo
  const int W = C.TextWidth("PageStyle"), H = C.TextHeight("PageStyle");
  // Each half is cut to an integer on its own, 175 / 2 being 87, so the box must be computed with
  // the same divisions to match the drawn text.
  const TRect Box = Bounds(175 / 2 - W / 2, 80 / 2 - H / 2, W, H);
  int Ink = 0;
  for (int Y = Box.Top; Y < Box.Bottom; ++Y)
    for (int X = Box.Left; X < Box.Right; ++X) Ink += C.Pixel(X, Y) == 2236962;
  // A low bound proves that the name was drawn in the font color without fixing the shape of the
  // glyphs.
  EXPECT_GT(Ink, 10);
}
