// The footer bar: its page text (the handler that is always there, the image
// buttons, the caption font written declaration by declaration), the submit
// values, the caption update, the request cycle and the design-time preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoFooter.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Renders a footer bar with its style sheet, tap handler and image buttons, and checks the result
// as text. Render and RenderTag produce a fresh page tag, and Ajax builds the callback statement
// expected for one event method. The other tests follow a tap further: Submit is called directly,
// or a request is executed and a list records which events ran, with the answer showing whether
// the footer was sent back. The preview test stands apart from the fixture and samples pixels of
// the painted bar.
class Footer : public ::testing::Test {
 protected:
  // As App and Page are declared before the members that use them, they exist when Form and
  // Context are built. The active form is not set here; the tests that execute requests do it
  // themselves.
  Footer() : Form(new TIWAppForm(&App)), F(new TPEXIPhoneFooter(Form)), Context(&App, Page) {
    F->SetName("Footer1");
    F->SetParent(Form);
  }

  std::unique_ptr<TIWHTMLTag> RenderTag() { return F->RenderHTML(Context); }
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
    return LeadingText(*Tag);
  }
  // The client object's name is asked from the control, while the callback name is spelled out as
  // FOOTER1 and the method, so a change in its form is noticed.
  std::string Ajax(const std::string& Method) const {
    return "processAjaxEvent('onClick', " + F->HTMLControlImplementation().GetIWCLName() + ",'FOOTER1." + Method +
           "',true, null, true);";
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneFooter* F;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Footer, DefaultsAndPublishedProperties) {
  EXPECT_EQ(F->Align(), alBottom);
  // 13483184 is 0xCDBCB0, with red in the low byte, so the page would write it as #B0BCCD. The end
  // color 10650733 is 0xA2846D, which gives #6D84A2.
  EXPECT_EQ(F->BGColor(), 13483184);
  EXPECT_EQ(F->BGColorTo(), 10650733);
  EXPECT_EQ(F->Caption(), "Footer");
  EXPECT_EQ(F->Height(), 46);
  EXPECT_EQ(F->Font().Color(), 0xFFFFFF);
  EXPECT_EQ(F->Font().Size(), 20);
  EXPECT_EQ(F->Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(F->LeftImageURL(), "");
  EXPECT_EQ(F->RightImageURL(), "");
  EXPECT_TRUE(F->ScriptEvents().LeftImageClick().IsEmpty());
  EXPECT_TRUE(F->ScriptEvents().RightImageClick().IsEmpty());

  const TClass& C = TPEXIPhoneFooter::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  EXPECT_EQ(Own, (std::vector<std::string>{"Align", "BGColor", "BGColorTo", "Caption", "Font", "LeftImageURL",
                                            "RightImageURL", "ScriptEvents"}));
  // The published defaults are stated separately from the values a new footer has, so the two are
  // checked against the same numbers and must be changed together.
  EXPECT_EQ(C.FindProperty("Align")->Default, TPropValue(int64_t{alBottom}));
  EXPECT_EQ(C.FindProperty("BGColor")->Default, TPropValue(int64_t{13483184}));
  EXPECT_EQ(C.FindProperty("BGColorTo")->Default, TPropValue(int64_t{10650733}));
  const TClass& E = TIPhoneFooterScriptEvents::StaticClass();
  ASSERT_EQ(E.OwnProperties().size(), 2u);
  EXPECT_EQ(E.OwnProperties()[0].Name, "LeftImageClick");
  EXPECT_EQ(E.OwnProperties()[1].Name, "RightImageClick");

  TComponent Owner(nullptr);
  // Creates the class by its name. The cast gives null both for an unknown name and for a
  // component of another class.
  EXPECT_NE(dynamic_cast<TPEXIPhoneFooter*>(CreateComponent("TPEXIPhoneFooter", &Owner)), nullptr);
}

TEST_F(Footer, SubmitFiresOnlyForLeftAndRight) {
  std::vector<std::string> Fired;
  // No handler is assigned yet, so this call checks that an empty event is passed over.
  F->Submit("Right");  // unassigned: nothing happens
  F->OnLeftImageClick = [&](TObject* S) { Fired.push_back(S == F ? "left" : "?"); };
  F->OnRightImageClick = [&](TObject* S) { Fired.push_back(S == F ? "right" : "?"); };
  // The value must match exactly: other case, a leading space, an empty string or an unknown word
  // fires nothing and raises no error.
  const std::pair<const char*, std::vector<std::string>> Cases[] = {
      {"Left", {"left"}}, {"Right", {"right"}}, {"", {}}, {"LEFT", {}}, {"right", {}}, {" Right", {}}, {"image", {}},
  };
  for (const auto& [Value, Expected] : Cases) {
    Fired.clear();
    F->Submit(Value);
    EXPECT_EQ(Fired, Expected) << '"' << Value << '"';
  }
}

TEST_F(Footer, WithoutImagesOnlyTheCaptionShowsButTheHandlerIsThere) {
  const std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
  EXPECT_EQ(Tag->Tag(), "DIV");
  EXPECT_EQ(Tag->Params().Count(), 0);
  // The first item is the text with script, style and bar, and the second is the hidden input
  // checked at the end.
  ASSERT_EQ(Tag->Contents().Count(), 2);
  const std::string T = *Tag->Contents().TextAt(0);
  // A reverse search limited to position 0 yields 0 if the text begins with the pattern and npos
  // otherwise. Both branches of the handler are present with nothing in them.
  EXPECT_EQ(T.rfind("<script>\rfunction FOOTER1btClick(ctrl,button){\r  if (button == \"l\"){\r  } else {\r  }\r}\r"
                    "</script>\r<style>\r",
                    0),
            0u);
  EXPECT_FALSE(Has(T, "onclick"));
  EXPECT_FALSE(Has(T, "<img"));
  EXPECT_TRUE(Has(T, "</style>\r<div class=\"container\">\r<div class=\"caption\" id=\"FOOTER1Caption\">Footer</div>\r"
                     "</div>\r"));
  // Both callbacks are registered without any image or event, so an event assigned after rendering
  // can still be reached.
  EXPECT_TRUE(App.HasCallBack("FOOTER1.DoOnAsyncLeftImageClick"));
  EXPECT_TRUE(App.HasCallBack("FOOTER1.DoOnAsyncRightImageClick"));

  const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
  ASSERT_NE(Input, nullptr);
  EXPECT_EQ(Input->Tag(), "INPUT");
  // The hidden input takes the control's name for the post, but its id gets a suffix so that it
  // does not repeat FOOTER1, the id the style rules select.
  EXPECT_EQ(Input->Params().Items(), (std::vector<std::pair<std::string, std::string>>{
                                         {"TYPE", "hidden"}, {"NAME", "FOOTER1"}, {"ID", "FOOTER1_INPUT"}}));
}

TEST_F(Footer, PageTextWithBothImages) {
  // One full channel per color makes a swap visible: 0x0000FF must come out as #FF0000, and the
  // font's 0xFF0000 as #0000FF.
  F->SetBGColor(0x0000FF);
  F->SetBGColorTo(0x00FF00);
  F->Font().SetColor(0xFF0000);
  F->SetCaption("<b>Bar</b>");
  F->SetLeftImageURL("img/l.png");
  F->SetRightImageURL("img/r.png");
  // The two sides take different paths: the left has a script line followed by a submit, the right
  // a callback alone.
  F->ScriptEvents().LeftImageClick().Add("goL();");
  F->OnLeftImageClick = [](TObject*) {};
  F->OnAsyncRightImageClick = [](TObject*, TStringList&) {};
  // The order carries meaning. The plain background color precedes the gradient, so browsers that
  // do not know the gradient keep the color. The floated buttons precede the caption, so they
  // share its row. The caption is treated as markup, and its tags appear as written.
  EXPECT_EQ(Render(),
            "<script>\rfunction FOOTER1btClick(ctrl,button){\r  if (button == \"l\"){\r"
            "goL();\r\n  return SubmitClick(\"FOOTER1\", \"Left\", true, \"\");\r"
            "  } else {\r" +
                Ajax("DoOnAsyncRightImageClick") +
                "  }\r}\r</script>\r"
                "<style>\r"
                "#FOOTER1 {\r width: 100%;\r overflow:hidden;\r}\r"
                "#FOOTER1 div.container {\r border-top: 1px solid #666;\r margin: 0;\r padding: 0;\r display: block;\r"
                " background-color: #FF0000;\r"
                " background: -webkit-gradient(linear, left top, left bottom, from(#FF0000), to(#00FF00));\r}\r"
                "#FOOTER1 div.container div.caption {\r cursor: default;\r color: #0000FF;\r display: block;\r"
                " font-size: 20px;\r font-weight: bold;\r padding: 10px;\r text-align: center;\r"
                " text-decoration: none;\r text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r"
                " overflow: hidden;\r text-overflow: ellipsis;\r}\r"
                "#FOOTER1 div.leftButton {\r cursor: default;\r float: left;\r margin-left: 6px;\r max-width: 50px;\r"
                " -webkit-tap-highlight-color: rgba(0,0,0,0);\r}\r"
                "#FOOTER1 div.leftButton img {\r padding:9px;\r}\r"
                "#FOOTER1 div.rightButton {\r cursor: default;\r float: right;\r margin-right: 6px;\r"
                " max-width: 50px;\r -webkit-tap-highlight-color: rgba(0,0,0,0);\r}\r"
                "#FOOTER1 div.rightButton img {\r padding: 9px;\r}\r"
                "</style>\r"
                "<div class=\"container\">\r"
                "<div class=\"leftButton\" onclick=\"FOOTER1btClick(this,'l');\"><img src=\"img/l.png\"></div>\r"
                "<div class=\"rightButton\" onclick=\"FOOTER1btClick(this,'r');\"><img src=\"img/r.png\"></div>\r"
                "<div class=\"caption\" id=\"FOOTER1Caption\"><b>Bar</b></div>\r"
                "</div>\r");

  // One image alone.
  F->SetLeftImageURL("");
  const std::string T = Render();
  // Looks for the class attribute and not the bare word, because the style sheet keeps its rule
  // for leftButton even without a left image.
  EXPECT_FALSE(Has(T, "class=\"leftButton\""));
  EXPECT_TRUE(Has(T, "<div class=\"container\">\r<div class=\"rightButton\""));
}

TEST_F(Footer, BothEventsOfOneSideCallBackAndDoNotSubmit) {
  F->OnLeftImageClick = [](TObject*) {};
  F->OnAsyncLeftImageClick = [](TObject*, TStringList&) {};
  F->OnRightImageClick = [](TObject*) {};
  F->OnAsyncRightImageClick = [](TObject*, TStringList&) {};
  // With both kinds of event on a side, the callback statement is the whole branch. A submit after
  // it would break this match, as the next text expected is the branch's end.
  EXPECT_EQ(Render().rfind("<script>\rfunction FOOTER1btClick(ctrl,button){\r  if (button == \"l\"){\r" +
                               Ajax("DoOnAsyncLeftImageClick") + "  } else {\r" + Ajax("DoOnAsyncRightImageClick") +
                               "  }\r}\r</script>\r",
                           0),
            0u);
}

TEST_F(Footer, CaptionFontDeclarations) {
  struct TCase {
    const char* Name;
    TFontStyles Style;
    std::string Declarations;  // between the color-and-display lines and the padding
  };
  // An empty name writes no font-family. A single name gets the generic family added, so Helvetica
  // becomes "Helvetica, sans-serif", while a name that already holds such a list is written
  // unchanged.
  const TCase Cases[] = {
      {"", 0, " font-size: 20px;\r"},
      {"", fsBold, " font-size: 20px;\r font-weight: bold;\r"},
      {"Helvetica", fsItalic, " font-size: 20px;\r font-family: Helvetica, sans-serif;\r font-style: italic;\r"},
      {"Arial, sans-serif", fsBold | fsItalic,
       " font-size: 20px;\r font-family: Arial, sans-serif;\r font-weight: bold;\r font-style: italic;\r"},
      // Underline and strike-out are not rendered.
      {"", fsUnderline | fsStrikeOut, " font-size: 20px;\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name + std::to_string(C.Style));
    // A new font for every case, with size and color set as well, so nothing is carried over from
    // the footer's bold default.
    TIWFont Font;
    Font.SetFontName(C.Name);
    Font.SetStyle(C.Style);
    Font.SetSize(20);
    Font.SetColor(0xFFFFFF);
    F->SetFont(Font);
    const std::string T = Render();
    // The expected run is closed on both sides by fixed lines, so an additional declaration
    // between them fails too.
    EXPECT_TRUE(Has(T, "div.caption {\r cursor: default;\r color: #FFFFFF;\r display: block;\r" + C.Declarations +
                           " padding: 10px;\r"))
        << T;
    // Searches for the full declaration, because the style sheet has a text-decoration of none in
    // any case.
    EXPECT_FALSE(Has(T, "text-decoration: underline"));
    EXPECT_FALSE(Has(T, "line-through"));
  }
}

TEST_F(Footer, RenderAsyncQueuesTheCaptionUpdate) {
  TIWApplication::TBinding Bind(&App);
  App.CallBackResponse().Clear();
  // Holds the two things a script string must escape here: the quotes become \" and the closing
  // tag's slash becomes \/. The markup itself stays, since the script assigns innerHTML.
  F->SetCaption("Saved \"3\" <i>items</i>");
  const std::unique_ptr<TIWXMLTag> Tag = F->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Params().GetValue("id"), "FOOTER1");
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEFOOTER");
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  EXPECT_EQ(App.CallBackResponse().Scripts()[0],
            "<![CDATA[var el = document.getElementById(\"FOOTER1Caption\");\rif (el){\r"
            "  el.innerHTML = \"Saved \\\"3\\\" <i>items<\\/i>\";\r}\r]]>");
}

TEST_F(Footer, EachImageReachesItsOwnEventsThroughTheRequestCycle) {
  App.SetActiveForm(Form);
  F->SetLeftImageURL("l.png");
  F->SetRightImageURL("r.png");
  // Rendering registers the two callbacks, which the requests below name.
  Render();
  std::vector<std::string> Fired;
  F->OnAsyncLeftImageClick = [&](TObject* S, TStringList&) {
    EXPECT_EQ(S, F);
    Fired.push_back("async left");
  };
  F->OnAsyncRightImageClick = [&](TObject*, TStringList&) {
    Fired.push_back("async right");
    F->SetCaption("Right tapped");
  };
  F->OnLeftImageClick = [&](TObject*) { Fired.push_back("submit left"); };
  F->OnRightImageClick = [&](TObject*) { Fired.push_back("submit right"); };

  const auto CallBack = [&](const char* Method) {
    return App.ExecuteCallBack({{std::string(formfield::CallBack), std::string("FOOTER1.") + Method},
                                {std::string(formfield::Sender), "FOOTER1"},
                                {"FOOTER1", ""},
                                {std::string(formfield::Token), "t"}});
  };
  TRequestResult R = CallBack("DoOnAsyncLeftImageClick");
  EXPECT_EQ(R.Status, 200);
  // The left handler changes nothing in the footer, so the answer contains no control. The right
  // one sets the caption, and the next answer must carry the footer with the new text.
  EXPECT_FALSE(Has(R.Body, "<control"));
  R = CallBack("DoOnAsyncRightImageClick");
  EXPECT_TRUE(Has(R.Body, "<control id=\"FOOTER1\" type=\"TPEXIPHONEFOOTER\"")) << R.Body;
  EXPECT_TRUE(Has(R.Body, "el.innerHTML = \"Right tapped\";")) << R.Body;
  // "Both" matches neither side, yet the request is still answered with 200. The list below shows
  // that it added no entry.
  for (const char* Value : {"Right", "Left", "Both"})
    EXPECT_EQ(App.ExecuteSubmit({{std::string(formfield::Action), "FOOTER1"},
                                 {std::string(formfield::ActionParam), Value},
                                 {std::string(formfield::Token), "t"}})
                  .Status,
              200);
  // The two submits appear in the order they were posted, right before left, each side once.
  EXPECT_EQ(Fired, (std::vector<std::string>{"async left", "async right", "submit right", "submit left"}));
}

TEST_F(Footer, SettersThatRepaintInvalidate) {
  App.SetActiveForm(Form);
  Render();
  // A level of indirection: the one assigned handler calls whatever Change holds at that moment,
  // so every setter can run inside a real callback without assigning the event again.
  std::function<void()> Change;
  F->OnAsyncLeftImageClick = [&](TObject*, TStringList&) { Change(); };
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"BGColor", [&] { F->SetBGColor(1); }},          {"BGColorTo", [&] { F->SetBGColorTo(1); }},
      {"Caption", [&] { F->SetCaption("x"); }},        {"Font", [&] { F->SetFont(TIWFont()); }},
      {"LeftImageURL", [&] { F->SetLeftImageURL("a"); }}, {"RightImageURL", [&] { F->SetRightImageURL("b"); }},
  };
  for (const auto& [What, Set] : Cases) {
    Change = Set;
    // A footer left unchanged is missing from the answer, as the test above shows, so finding it
    // here means that the setter marked it for repainting.
    EXPECT_TRUE(Has(App.ExecuteCallBack({{std::string(formfield::CallBack), "FOOTER1.DoOnAsyncLeftImageClick"}}).Body,
                    "<control id=\"FOOTER1\""))
        << What;
  }
}

TEST(FooterPreview, BarCaptionAndImagePlaceholders) {
  TComponent Owner(nullptr);
  // Set before the footer is created, so that it gets an owner that is already in design mode.
  Owner.SetDesigning(true);
  auto* F = new TPEXIPhoneFooter(&Owner);
  F->SetWidth(300);
  F->SetBGColor(0x000080);
  F->SetBGColorTo(0x800000);
  F->IWPaint();
  TCanvas& C = F->Canvas();
  ASSERT_EQ(C.Width(), 300);
  // Fatal, since the coordinates below assume a canvas of 300 by 46.
  ASSERT_EQ(C.Height(), 46);
  EXPECT_EQ(C.Pixel(10, 0), 0x000080);
  // The gradient runs from top to bottom. The first row is exactly the start color, while the last
  // may fall a step short of the end color, so its blue is checked to exceed 0x70 of 0x80 and its
  // red to be under 0x10.
  EXPECT_GT(C.Pixel(10, 45) >> 16, 0x70);
  EXPECT_LT(C.Pixel(10, 45) & 0xFF, 0x10);
  // Without image URLs there are no boxes.
  EXPECT_EQ(C.Pixel(5, 20), C.Pixel(60, 20));
  // Points of one row share a color in a vertical gradient, so (60,20) serves as the bare bar. Any
  // box at the sides would differ from it.
  EXPECT_EQ(C.Pixel(250, 20), C.Pixel(60, 20));
  // Counts pixels of the pure font color around the middle. Requiring more than 10 proves that a
  // caption was drawn without depending on the exact shapes of its letters.
  int Ink = 0;
  for (int Y = 0; Y < 46; ++Y)
    for (int X = 100; X < 200; ++X) Ink += C.Pixel(X, Y) == 0xFFFFFF;
  EXPECT_GT(Ink, 10);

  F->SetLeftImageURL("l.png");
  F->SetRightImageURL("r.png");
  F->IWPaint();
  // The boxes span columns 5 to 49 and 250 to 294, so both keep 5 pixels from their edge of the
  // 300 wide bar. In height they run from 5 to 35.
  for (const int X : {5, 49, 250, 294}) {
    EXPECT_EQ(C.Pixel(X, 5), clBlack) << X;
    EXPECT_EQ(C.Pixel(X, 35), clBlack) << X;
  }
  // One pixel below and one to the right of the boxes is no longer black, which fixes their size
  // from outside.
  EXPECT_NE(C.Pixel(5, 36), clBlack);
  EXPECT_NE(C.Pixel(295, 20), clBlack);
  // The inside of a box has the bar's own color, so the placeholder is a frame and not a filled
  // area.
  EXPECT_EQ(C.Pixel(25, 20), C.Pixel(60, 20));
}
