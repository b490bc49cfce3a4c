// The header bar: the page text where it is fixed (the handler that is always
// there, the two buttons' rules and markup, the back-arrow form by browser),
// the submit values, the designer's starting captions, the caption updates,
// the request cycle and the design-time preview.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoHeader.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::ChromeUA;
using testtext::Has;
using testtext::LeadingText;
using testtext::PhoneUA;

namespace {

// A Firefox agent string that contains both "Android" and "Mobile". The arrow test uses it next to
// ChromeUA, so a check that looked just for a mobile browser would not pass.
constexpr const char* AndroidUA = "Mozilla/5.0 (Android 14; Mobile; rv:126.0) Gecko/126.0 Firefox/126.0";

// Each test gets a fresh application, form and header. The component is named "Header1", while the
// page text, ids and callback names use "HEADER1", which is why the expected strings below are in
// upper case.
class Header : public ::testing::Test {
 protected:
  // The phone's browser is the starting point because the back arrow depends on it. A test that
  // wants another browser must set the user agent before it renders, since the form is chosen
  // while the text is built.
  Header() : Form(new TIWAppForm(&App)), B(new TPEXIPhoneHeader(Form)), Context(&App, Page) {
    B->SetName("Header1");
    B->SetParent(Form);
    App.Browser().SetUserAgent(PhoneUA);
  }

  // Returns the whole tag and hands ownership to the caller. Use it instead of Render() when the
  // hidden field after the text matters, because Render() keeps just the leading text.
  std::unique_ptr<TIWHTMLTag> RenderTag() { return B->RenderHTML(Context); }
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
    return LeadingText(*Tag);
  }
  // Expected callback line for one button. The object name is asked of the header rather than
  // spelled out, and the string has no line end, unlike the submit lines: in the page the closing
  // brace of the branch follows on the same line.
  std::string Ajax(const std::string& Method) const {
    return "processAjaxEvent('onClick', " + B->HTMLControlImplementation().GetIWCLName() + ",'HEADER1." + Method +
           "',true, null, true);";
  }
  // Takes the expected font text from the font itself, for the browser currently set. The page
  // test therefore pins where the font text stands in a rule, not how a font is written out.
  std::string FontText(const TIWFont& F) const { return F.FontToStringStyle(&App.Browser(), nullptr); }

  // The second argument is the value that the request tests send back as formfield::Token. Members
  // are initialized in this order, and it matters: Form needs App, B needs Form, and Context needs
  // both App and Page.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneHeader* B;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Header, DefaultsAndPublishedProperties) {
  EXPECT_EQ(B->Align(), alTop);
  // Colors keep red in the low byte: 13483184 is 0xCDBCB0, which the page test sees as #B0BCCD. In
  // the same way 10650733 is 0xA2846D and comes out as #6D84A2.
  EXPECT_EQ(B->BGColor(), 13483184);
  EXPECT_EQ(B->BGColorTo(), 10650733);
  EXPECT_EQ(B->Caption(), "Header");
  EXPECT_EQ(B->Height(), 46);
  EXPECT_EQ(B->Font().Color(), 0xFFFFFF);
  EXPECT_EQ(B->Font().Size(), 20);
  EXPECT_EQ(B->Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(B->LeftButton().ButtonType(), btBack);
  EXPECT_EQ(B->RightButton().ButtonType(), btDefault);
  for (const TIWFont* F : {&B->LeftButton().Font(), &B->RightButton().Font()}) {
    EXPECT_EQ(F->Color(), 0xFFFFFF);
    EXPECT_EQ(F->Size(), 14);
    EXPECT_EQ(F->Style(), TFontStyles(fsBold));
  }
  EXPECT_TRUE(B->LeftButton().Visible());
  EXPECT_TRUE(B->RightButton().Visible());
  EXPECT_TRUE(B->ScriptEvents().LeftButtonClick().IsEmpty());
  EXPECT_TRUE(B->ScriptEvents().RightButtonClick().IsEmpty());

  // Collects the names in the order the class lists them, so the vector comparisons below fail on
  // a reordered property as well as on a missing or added one.
  const auto Names = [](const TClass& C) {
    std::vector<std::string> N;
    for (const TPropInfo& P : C.OwnProperties()) N.push_back(P.Name);
    return N;
  };
  const TClass& C = TPEXIPhoneHeader::StaticClass();
  EXPECT_EQ(Names(C), (std::vector<std::string>{"Align", "BGColor", "BGColorTo", "Caption", "Font", "RightButton",
                                                 "LeftButton", "ScriptEvents"}));
  // The declared defaults repeat the values found on a new header above. The two have to agree: a
  // property left out of a form file because it equals its default is read back as whatever the
  // constructor set.
  EXPECT_EQ(C.FindProperty("Align")->Default, TPropValue(int64_t{alTop}));
  EXPECT_EQ(C.FindProperty("BGColor")->Default, TPropValue(int64_t{13483184}));
  EXPECT_EQ(C.FindProperty("BGColorTo")->Default, TPropValue(int64_t{10650733}));
  // The inherited Align keeps its place among all properties, with this default.
  EXPECT_EQ(C.Properties()[4]->Name, "Align");
  EXPECT_EQ(C.Properties()[4]->Default, TPropValue(int64_t{alTop}));

  // One list serves both button classes, which publish the same names in the same order. They
  // differ in the default of ButtonType.
  const std::vector<std::string> Button{"Appearance", "ButtonType", "Caption", "Font", "ImageURL", "Visible"};
  EXPECT_EQ(Names(TPEXLeftButton::StaticClass()), Button);
  EXPECT_EQ(Names(TPEXRightButton::StaticClass()), Button);
  EXPECT_EQ(TPEXLeftButton::StaticClass().FindProperty("ButtonType")->Default, TPropValue(int64_t{btBack}));
  EXPECT_EQ(TPEXRightButton::StaticClass().FindProperty("ButtonType")->Default, TPropValue(int64_t{btDefault}));
  // Visible has no declared default: it is always written.
  EXPECT_FALSE(TPEXLeftButton::StaticClass().FindProperty("Visible")->Default.has_value());
  EXPECT_EQ(Names(TIPhoneHeaderScriptEvents::StaticClass()),
            (std::vector<std::string>{"LeftButtonClick", "RightButtonClick"}));

  // Creation by class name is what a form file depends on, since a file names its components by
  // class, as the JSON in the captions test below does.
  TComponent Owner(nullptr);
  EXPECT_NE(dynamic_cast<TPEXIPhoneHeader*>(CreateComponent("TPEXIPhoneHeader", &Owner)), nullptr);
}

// Captions are expected only if the owner is designing and is neither reading nor loading when the
// header is constructed. The rows switch these conditions one at a time, and the last one sets
// both flags without designing.
TEST(HeaderCaptions, HomeAndAboutOnlyWhenDroppedInTheDesigner) {
  struct TCase {
    const char* What;
    bool Designing;
    // Flags put on the owner, not on the header: the header does not exist yet when they are set.
    TComponentState OwnerState;
    bool Captions;
  };
  const TCase Cases[] = {
      {"made in code", false, 0, false},
      {"dropped in the designer", true, 0, true},
      {"read by the designer", true, csReading, false},
      {"loaded by the designer", true, csLoading, false},
      {"read at run time", false, csLoading | csReading, false},
  };
  // A new owner for each row keeps flags from leaking into the next one.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TComponent Owner(nullptr);
    // Designing and the state flags must be in place before the header is made. The captions are
    // checked straight after construction, so setting them later would test nothing.
    Owner.SetDesigning(C.Designing);
    if (C.OwnerState & csLoading) Owner.SetComponentStateFlag(csLoading, true);
    if (C.OwnerState & csReading) Owner.SetComponentStateFlag(csReading, true);
    auto* H = new TPEXIPhoneHeader(&Owner);
    EXPECT_EQ(H->LeftButton().Caption(), C.Captions ? "Home" : "");
    EXPECT_EQ(H->RightButton().Caption(), C.Captions ? "About" : "");
  }
}

TEST(HeaderCaptions, AFormFileInTheDesignerKeepsItsOwnCaptions) {
  // A dropped header whose right caption the developer cleared, saved...
  TComponent Designed(nullptr);
  Designed.SetDesigning(true);
  auto* H = new TPEXIPhoneHeader(&Designed);
  H->SetName("Header1");
  // An empty caption is the telling value here: if the designer's captions were filled in on
  // reading, "About" would come back in its place.
  H->RightButton().SetCaption("");
  const std::string Json = WriteComponentsToJSON(Designed);

  // ... and opened again: the reader's owner is reading, so nothing is
  // filled in on top of the file.
  TComponent Opened(nullptr);
  // Designing has to be set before the read, or the captions would stay empty for the wrong
  // reason, as they do at run time.
  Opened.SetDesigning(true);
  ReadComponentsFromJSON(Opened, Json);
  auto* Read = dynamic_cast<TPEXIPhoneHeader*>(Opened.FindComponent("Header1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_TRUE(Read->IsDesigning());
  // This "Home" comes from the file. It was filled in when the header was dropped into Designed
  // and was then saved like any other caption.
  EXPECT_EQ(Read->LeftButton().Caption(), "Home");
  EXPECT_EQ(Read->RightButton().Caption(), "");

  // A file that mentions no captions at all. Both stay empty even though the owner is designing,
  // so absence in the file is not taken as a reason to fill them in.
  TComponent Bare(nullptr);
  Bare.SetDesigning(true);
  ReadComponentsFromJSON(Bare, R"({"components": [{"class": "TPEXIPhoneHeader", "name": "Header2"}]})");
  auto* Plain = static_cast<TPEXIPhoneHeader*>(Bare.FindComponent("Header2"));
  EXPECT_EQ(Plain->LeftButton().Caption(), "");
  EXPECT_EQ(Plain->RightButton().Caption(), "");
}

TEST_F(Header, SubmitFiresOnlyForLeftAndRight) {
  std::vector<std::string> Fired;
  B->Submit("Left");  // unassigned: nothing happens
  // The sender must be the header itself, not the button object. A different sender would add
  // another word to Fired and fail the comparison.
  B->OnLeftButtonClick = [&](TObject* S) { Fired.push_back(S == B ? "left" : "left from elsewhere"); };
  B->OnRightButtonClick = [&](TObject* S) { Fired.push_back(S == B ? "right" : "right from elsewhere"); };
  // The value is compared exactly: case, a trailing space and extra text all make it miss. The "l"
  // row matters because that is what the page passes to its own handler function, while the value
  // submitted is "Left".
  const std::pair<const char*, std::vector<std::string>> Cases[] = {
      {"Left", {"left"}}, {"Right", {"right"}}, {"", {}},       {"left", {}},
      {"RIGHT", {}},      {"Left ", {}},        {"l", {}},      {"LeftRight", {}},
  };
  for (const auto& [Value, Expected] : Cases) {
    // Emptied for each value, so a value that fires nothing has to leave the list empty rather
    // than show the previous hit.
    Fired.clear();
    B->Submit(Value);
    EXPECT_EQ(Fired, Expected) << '"' << Value << '"';
  }
}

TEST_F(Header, HandlerFunctionByAssignedEvents) {
  // These lines end in a bare \r, whereas a script line added by the developer is followed by
  // \r\n. The expected branches in the table keep that difference.
  const std::string SubmitLeft = "  return SubmitClick(\"HEADER1\", \"Left\", true, \"\");\r";
  const std::string SubmitRight = "  return SubmitClick(\"HEADER1\", \"Right\", true, \"\");\r";
  struct TCase {
    const char* What;
    // For each side: developer's script lines present, submit event assigned, asynchronous event
    // assigned. Script lines come first in a branch, then at most one of callback or submit, with
    // the callback winning.
    bool LeftLines, LeftServer, LeftAsync, RightLines, RightServer, RightAsync;
    std::string Left, Right;  // the two branches
  };
  const TCase Cases[] = {
      {"nothing assigned", false, false, false, false, false, false, "", ""},
      {"lines, then submit", true, true, false, true, true, false, "goL();\r\n" + SubmitLeft,
       "goR();\r\n" + SubmitRight},
      {"callbacks", false, false, true, true, false, true, Ajax("DoOnAsyncLeftButtonClick"),
       "goR();\r\n" + Ajax("DoOnAsyncRightButtonClick")},
      // Both of one side assigned: it calls back and does not submit.
      {"both", false, true, true, false, true, true, Ajax("DoOnAsyncLeftButtonClick"),
       Ajax("DoOnAsyncRightButtonClick")},
      {"one side only", false, false, false, false, true, false, "", SubmitRight},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TIPhoneHeaderScriptEvents& E = B->ScriptEvents();
    // The same header serves all rows, so both script lists are cleared and all four events are
    // assigned or reset each time. Without that, a row would inherit the events of the one before.
    E.LeftButtonClick().Clear();
    E.RightButtonClick().Clear();
    if (C.LeftLines) E.LeftButtonClick().Add("goL();");
    if (C.RightLines) E.RightButtonClick().Add("goR();");
    // An empty lambda still counts as assigned, while a default-constructed event does not. The
    // handlers are never run here; rendering looks only at whether they are present.
    B->OnLeftButtonClick = C.LeftServer ? TNotifyEvent([](TObject*) {}) : TNotifyEvent();
    B->OnAsyncLeftButtonClick = C.LeftAsync ? TIWAsyncEvent([](TObject*, TStringList&) {}) : TIWAsyncEvent();
    B->OnRightButtonClick = C.RightServer ? TNotifyEvent([](TObject*) {}) : TNotifyEvent();
    B->OnAsyncRightButtonClick = C.RightAsync ? TIWAsyncEvent([](TObject*, TStringList&) {}) : TIWAsyncEvent();
    const std::string T = Render();
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the handler. For "callbacks" the left branch is the bare callback line, and the right one is
    // goR(); followed by its callback line.
    EXPECT_EQ(T.rfind("<script>\rfunction HEADER1btClick(ctrl,button){\r  if (button == \"l\"){\r" + C.Left +
                          "  } else {\r" + C.Right + "  }\r}\r</script>\r<style>\r",
                      0),
              0u)
        << T;
    // Both buttons call the handler whatever is assigned.
    EXPECT_TRUE(Has(T, " onclick=\"HEADER1btClick(this,'l');\">"));
    EXPECT_TRUE(Has(T, " onclick=\"HEADER1btClick(this,'r');\">"));
  }
}

TEST_F(Header, PageTextInThePhonesBrowser) {
  // The right button gets colors, a font and a shape of its own, so that
  // each rule shows whose values it took.
  TIPhoneButtonAppearance& RA = B->RightButton().Appearance();
  RA.SetBorderTopColor(0x000001);
  RA.SetBorderLeftRightColor(0x000002);
  RA.SetBorderBottomColor(0x000003);
  RA.SetShadowColor(0x000004);
  RA.SetBGColor(0x000010);
  RA.SetBGColorTo(0x000011);
  RA.SetBGMirrorColor(0x000012);
  RA.SetBGMirrorColorTo(0x000013);
  RA.SetBGHotColor(0x000020);
  RA.SetBGHotColorTo(0x000021);
  RA.SetBGHotMirrorColor(0x000022);
  RA.SetBGHotMirrorColorTo(0x000023);
  B->RightButton().Font().SetColor(0x00FF00);
  B->RightButton().Font().SetSize(12);
  B->RightButton().SetButtonType(btRound);
  B->LeftButton().SetCaption("Back");
  // Captions are markup and reach the page as given: the bold tags here and the &amp; in the title
  // below must appear unchanged, neither escaped nor escaped a second time.
  B->RightButton().SetCaption("<b>Info</b>");
  B->SetCaption("Title &amp; more");

  const std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
  EXPECT_EQ(Tag->Tag(), "DIV");
  EXPECT_EQ(Tag->Params().Count(), 0);
  ASSERT_EQ(Tag->Contents().Count(), 2);
  // The declarations that both button rules share. They follow the font text and the separate
  // font-size line.
  const std::string Face =
      " padding: 4px 10px;\r text-align: center;\r text-decoration: none;\r"
      " text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r text-overflow: ellipsis;\r";
  // Compared as one string, so order and line ends count too. The gradient runs from BGColor to
  // BGColorTo in the upper half and from BGMirrorColor to BGMirrorColorTo in the lower, and the
  // hover rules use the four hot colors likewise. The arrow takes the left button's colors with a
  // diagonal gradient, and its presence widens that button's margin to 17px. The right rule alone
  // has cursor and color lines.
  EXPECT_EQ(*Tag->Contents().TextAt(0),
            "<script>\rfunction HEADER1btClick(ctrl,button){\r  if (button == \"l\"){\r  } else {\r  }\r}\r</script>\r"
            "<style>\r"
            "#HEADER1 {\r width: 100%;\r outline: none;\r}\r"
            "#HEADER1 div.container {\r margin: 0;\r padding: 0;\r display: block;\r background-color: #B0BCCD;\r"
            " background: -webkit-gradient(linear, left top, left bottom, from(#B0BCCD), to(#6D84A2));\r}\r"
            "#HEADER1 div.container div.caption {\r border-bottom: 1px solid #666;\r display: block;\r" +
                FontText(B->Font()) +
                "\r font-size: 20px;\r padding: 10px;\r text-align: center;\r text-decoration: none;\r"
                " text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r overflow: hidden;\r"
                " text-overflow: ellipsis;\r}\r"
                "#HEADER1 div.leftButton {\r float: left;\r margin-top: -38px;\r margin-left: 17px;\r height: 19px;\r"
                " border-top: solid 1px #30363E;\r border-left: solid 1px #364F72;\r"
                " border-right: solid 1px #364F72;\r border-bottom: solid 1px #375073;\r display: block;\r" +
                FontText(B->LeftButton().Font()) + "\r font-size: 14px;\r" + Face +
                " -webkit-box-shadow: 0px 1px 1px #9CACC0;\r -webkit-border-radius: 6px;\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#8EA4C1), "
                "color-stop(0.5, #5877A2), color-stop(0.5, #476999), to(#4A6C9B));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "#HEADER1 div.leftButton:hover, #HEADER1 div.leftButton.hover {\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#74809D), "
                "color-stop(0.5, #465885), color-stop(0.5, #283D6C), to(#283D6F));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "#HEADER1 div.rightButton {\r float: right;\r margin-top: -38px;\r margin-right: 6px;\r height: 19px;\r"
                " cursor: pointer;\r"
                " border-top: solid 1px #010000;\r border-left: solid 1px #020000;\r"
                " border-right: solid 1px #020000;\r border-bottom: solid 1px #030000;\r"
                " color: #00FF00;\r display: block;\r" +
                FontText(B->RightButton().Font()) + "\r font-size: 12px;\r" + Face +
                " -webkit-box-shadow: 0px 1px 1px #040000;\r -webkit-border-radius: 14px;\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#100000), "
                "color-stop(0.5, #110000), color-stop(0.5, #120000), to(#130000));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "#HEADER1 div.rightButton:hover, #HEADER1 div.rightButton.hover {\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#200000), "
                "color-stop(0.5, #210000), color-stop(0.5, #220000), to(#230000));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "#HEADER1\t.leftButton.back {\r\tpadding: 4px 10px 4px 6px;\r}\r"
                "#HEADER1\t.leftButton.back span.backb {\r"
                "\tbackground-image: -webkit-gradient(linear, left top, right bottom, from(#8EA4C1), "
                "color-stop(0.5, #5877A2), color-stop(0.5, #476999), to(#4A6C9B));\r"
                "\tborder-left: solid 1px #30363E;\r\tborder-bottom: solid 1px #30363E;\r"
                "\t-webkit-border-top-left-radius: 6px;\r\t-webkit-border-bottom-right-radius: 6px;\r"
                "\theight: 22px;\r\twidth: 22px;\r\tdisplay: inline-block;\r\t-webkit-transform: rotate(45deg);\r"
                "\t-webkit-mask-image: -webkit-gradient(linear, left bottom, right top, from(#000000), "
                "color-stop(0.5,#000000), color-stop(0.5, rgba(255, 255, 255, 0)), to(rgba(255, 255, 255, 0)));\r"
                "\tposition: absolute;\r\tleft: 10px;\r\ttop: 9px;\r\t-webkit-background-clip: content;\r}\r"
                "#HEADER1\t.leftButton.back:hover span.backb, .leftButton.back.hover span.backb {\r"
                "\tbackground-image: -webkit-gradient(linear, left top, right bottom, from(#74809D), "
                "color-stop(0.5, #465885), color-stop(0.5, #283D6C), to(#283D6F));\r}\r"
                "</style>\r"
                "<div class=\"container\">\r"
                "<div class=\"caption\" id=\"HEADER1Caption\"><span style=\"font-size:20px\">&nbsp;</span>"
                "Title &amp; more</div>\r"
                "<div class=\"leftButton back\" onclick=\"HEADER1btClick(this,'l');\"><span class=\"backb\"></span>"
                "<span id=\"HEADER1Left\">Back</span>\r</div>\r"
                "<div class=\"rightButton\" onclick=\"HEADER1btClick(this,'r');\">"
                "<span id=\"HEADER1Right\"><b>Info</b></span>\r</div>\r"
                "</div>\r");

  // The hidden field follows the text: type, name, id, and no value.
  const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
  // Text and tags share one index in the contents, so the field is entry 1 after the text at 0.
  // TagAt gives a pointer, checked before it is followed.
  ASSERT_NE(Input, nullptr);
  EXPECT_EQ(Input->Tag(), "INPUT");
  // The order of the attributes is pinned as well. The name is the plain "HEADER1", the field the
  // request test sends, and only the id carries the suffix.
  EXPECT_EQ(Input->Params().Items(), (std::vector<std::pair<std::string, std::string>>{
                                         {"TYPE", "hidden"}, {"NAME", "HEADER1"}, {"ID", "HEADER1_INPUT"}}));
}

TEST_F(Header, BackArrowOnlyForTheLeftBackButtonInThePhonesBrowser) {
  // The left button is still btBack by default here, so the browser alone removes the arrow. Its
  // class, its rules and the wider margin must go together, or the button would be indented for an
  // arrow that is not drawn.
  for (const char* UA : {ChromeUA, AndroidUA}) {
    SCOPED_TRACE(UA);
    App.Browser().SetUserAgent(UA);
    const std::string T = Render();
    EXPECT_TRUE(Has(T, "<div class=\"leftButton\" onclick=\"HEADER1btClick(this,'l');\"><span id=\"HEADER1Left\">"));
    EXPECT_FALSE(Has(T, "backb"));
    EXPECT_FALSE(Has(T, ".back"));
    EXPECT_TRUE(Has(T, " margin-left: 6px;\r"));
  }

  App.Browser().SetUserAgent(PhoneUA);
  struct TCase {
    TPEXButtonType Type;
    int Radius;
  };
  // In the phone's browser the type decides: none of these three gets an arrow, and the margin
  // falls back from 17px to 6px. The corner radius follows the type, for example 14px for btRound
  // and 0px for btSquare.
  for (const TCase C : {TCase{btDefault, 6}, TCase{btRound, 14}, TCase{btSquare, 0}}) {
    SCOPED_TRACE(C.Type);
    B->LeftButton().SetButtonType(C.Type);
    const std::string T = Render();
    EXPECT_FALSE(Has(T, "backb"));
    EXPECT_TRUE(Has(T, " margin-left: 6px;\r"));
    EXPECT_TRUE(Has(T, " -webkit-border-radius: " + std::to_string(C.Radius) +
                           "px;\r background-image: -webkit-gradient(linear, left top, left bottom, from(#8EA4C1)"));
  }
  // The right button never gets an arrow, even as btBack.
  B->LeftButton().SetButtonType(btDefault);
  B->RightButton().SetButtonType(btBack);
  const std::string T = Render();
  EXPECT_FALSE(Has(T, "backb"));
  EXPECT_FALSE(Has(T, ".back"));
}

TEST_F(Header, HiddenAndImageButtons) {
  int Registered = 0;
  // Assigned before the render so that the handler function has a submit line for the left branch,
  // which must survive hiding the button.
  B->OnLeftButtonClick = [](TObject*) {};
  B->LeftButton().SetVisible(false);
  B->RightButton().SetImageURL("img/gear.png");
  B->RightButton().SetCaption("About");
  const std::string T = Render();
  // No element for the hidden button, but its snippet and callback stay.
  EXPECT_FALSE(Has(T, "class=\"leftButton"));
  EXPECT_FALSE(Has(T, "HEADER1Left"));
  EXPECT_TRUE(Has(T, "  if (button == \"l\"){\r  return SubmitClick(\"HEADER1\", \"Left\", true, \"\");\r"));
  // Neither asynchronous event is assigned in this test, and one button is hidden, yet both names
  // must be known after the render. HasCallBack adds one for each name found.
  for (const char* Name : {"HEADER1.DoOnAsyncLeftButtonClick", "HEADER1.DoOnAsyncRightButtonClick"})
    Registered += App.HasCallBack(Name);
  EXPECT_EQ(Registered, 2);
  // The image stands in for the caption.
  EXPECT_TRUE(Has(T, "<div class=\"rightButton\" onclick=\"HEADER1btClick(this,'r');\"><img src=\"img/gear.png\">\r"
                     "</div>\r</div>\r"));
  // With no caption span on the page, the caption update sent later finds no element with this id,
  // and its script skips the assignment.
  EXPECT_FALSE(Has(T, "HEADER1Right"));

  B->RightButton().SetVisible(false);
  // With both buttons hidden the caption is the last thing in the container, so its closing tag is
  // followed directly by the container's.
  EXPECT_TRUE(Has(Render(), "Caption\"><span style=\"font-size:20px\">&nbsp;</span>Header</div>\r</div>\r"));
}

TEST_F(Header, AssigningAButtonCopiesItsProperties) {
  TPEXIPhoneHeader Other(nullptr);
  TPEXLeftButton& Src = Other.LeftButton();
  // The values differ from those of a new left button, such as btSquare against btBack and size 17
  // against 14, so a property that was not copied would be noticed.
  Src.Appearance().SetBGColor(0x123456);
  Src.SetButtonType(btSquare);
  Src.SetCaption("Done");
  Src.Font().SetSize(17);
  Src.SetImageURL("x.png");
  Src.SetVisible(false);
  B->SetLeftButton(Src);
  const TPEXLeftButton& L = B->LeftButton();
  // The header keeps its own button object and takes over the values. Sharing Src would leave it
  // pointing into Other, which is destroyed at the end of the test.
  EXPECT_NE(&L, &Src);
  EXPECT_EQ(L.Appearance().BGColor(), 0x123456);
  EXPECT_EQ(L.ButtonType(), btSquare);
  EXPECT_EQ(L.Caption(), "Done");
  EXPECT_EQ(L.Font().Size(), 17);
  EXPECT_EQ(L.ImageURL(), "x.png");
  EXPECT_FALSE(L.Visible());

  Other.RightButton().SetCaption("Edit");
  Other.RightButton().SetButtonType(btRound);
  B->SetRightButton(Other.RightButton());
  EXPECT_EQ(B->RightButton().Caption(), "Edit");
  EXPECT_EQ(B->RightButton().ButtonType(), btRound);
}

TEST_F(Header, RenderAsyncQueuesTheThreeCaptionUpdates) {
  // RenderAsync queues on the response of the application bound at the moment, so the binding
  // comes before the call. The later binding to null takes its place for the last check.
  TIWApplication::TBinding Bind(&App);
  // Starts from an empty queue so that the count of one below is exact: the three updates travel
  // as a single script.
  App.CallBackResponse().Clear();
  // The three captions exercise the string escaping: a quote becomes \", the "</" of a closing tag
  // becomes "<\/", and a line break becomes the characters \r\n, so that none of them can break
  // the script.
  B->SetCaption("Now \"here\"");
  B->LeftButton().SetCaption("<i>Back</i>");
  B->RightButton().SetCaption("Line\r\nbreak");
  const std::unique_ptr<TIWXMLTag> Tag = B->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Tag(), "control");
  EXPECT_EQ(Tag->Params().GetValue("id"), "HEADER1");
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEHEADER");
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  EXPECT_EQ(App.CallBackResponse().Scripts()[0],
            "<![CDATA[var el = document.getElementById(\"HEADER1Caption\");\rif (el){\r"
            "  el.innerHTML = \"Now \\\"here\\\"\";\r}\r"
            "elL = document.getElementById(\"HEADER1Left\");\rif (elL){\r  elL.innerHTML = \"<i>Back<\\/i>\";\r}\r"
            "elR = document.getElementById(\"HEADER1Right\");\rif (elR){\r  elR.innerHTML = \"Line\\r\\nbreak\";\r}\r"
            "]]>");

  // Outside a request there is no response to queue on: no tag, no exception.
  TIWApplication::TBinding None(nullptr);
  EXPECT_EQ(B->RenderAsync(Context), nullptr);
}

TEST_F(Header, EachButtonReachesItsOwnEventsThroughTheRequestCycle) {
  // The active form and a first render come before the requests. The text is dropped, but
  // rendering registers the callbacks that the requests then name.
  App.SetActiveForm(Form);
  Render();
  std::vector<std::string> Fired;
  B->OnAsyncLeftButtonClick = [&](TObject* S, TStringList& P) {
    EXPECT_EQ(S, B);
    EXPECT_EQ(P.Values(formfield::CallBack), "HEADER1.DoOnAsyncLeftButtonClick");
    Fired.push_back("async left");
    // Changed inside the event, so the update has to be part of the answer to this very request.
    B->LeftButton().SetCaption("Left tapped");
  };
  B->OnAsyncRightButtonClick = [&](TObject*, TStringList&) { Fired.push_back("async right"); };
  B->OnLeftButtonClick = [&](TObject*) { Fired.push_back("submit left"); };
  B->OnRightButtonClick = [&](TObject*) { Fired.push_back("submit right"); };

  // Builds the fields of one callback: method, sender, the header's hidden field with no value,
  // and the token the application was created with.
  const auto CallBack = [&](const char* Method) {
    return App.ExecuteCallBack({{std::string(formfield::CallBack), std::string("HEADER1.") + Method},
                                {std::string(formfield::Sender), "HEADER1"},
                                {"HEADER1", ""},
                                {std::string(formfield::Token), "t"}});
  };
  TRequestResult R = CallBack("DoOnAsyncLeftButtonClick");
  EXPECT_EQ(R.Status, 200);
  // A button's caption change updates the header.
  EXPECT_TRUE(Has(R.Body, "<control id=\"HEADER1\" type=\"TPEXIPHONEHEADER\"")) << R.Body;
  EXPECT_TRUE(Has(R.Body, "elL.innerHTML = \"Left tapped\";")) << R.Body;
  // The caption set by the left event was already sent with its own answer, so it must not turn up
  // again in this one.
  R = CallBack("DoOnAsyncRightButtonClick");
  EXPECT_EQ(R.Status, 200);
  // Nothing changed: no update.
  EXPECT_FALSE(Has(R.Body, "<control"));

  // "Middle" is answered with 200 like the others but adds nothing to Fired, so the list ends with
  // four entries from five requests.
  for (const char* Value : {"Left", "Right", "Middle"}) {
    R = App.ExecuteSubmit({{std::string(formfield::Action), "HEADER1"},
                           {std::string(formfield::ActionParam), Value},
                           {std::string(formfield::Token), "t"}});
    EXPECT_EQ(R.Status, 200);
  }
  EXPECT_EQ(Fired, (std::vector<std::string>{"async left", "async right", "submit left", "submit right"}));

  // Unassigned, a registered callback does nothing.
  B->OnAsyncLeftButtonClick = nullptr;
  // The answer is still 200, and the count stays at four, because the name remains registered
  // after its event is taken away.
  EXPECT_EQ(CallBack("DoOnAsyncLeftButtonClick").Status, 200);
  EXPECT_EQ(Fired.size(), 4u);
}

TEST_F(Header, SettersThatRepaintInvalidate) {
  App.SetActiveForm(Form);
  Render();
  // Holds the setter to try. One event handler calls it, so each setter runs inside a request
  // without a new handler. It must be filled before Updated() is called: calling an empty
  // std::function throws.
  std::function<void()> Change;
  B->OnAsyncLeftButtonClick = [&](TObject*, TStringList&) { Change(); };
  // Runs one callback and tells whether its answer contains an update for the header. That answer
  // also uses up the pending change, so each case starts clean.
  const auto Updated = [&] {
    return Has(App.ExecuteCallBack({{std::string(formfield::CallBack), "HEADER1.DoOnAsyncLeftButtonClick"}}).Body,
               "<control id=\"HEADER1\"");
  };
  // These must bring an update within the same request. The button setters belong here too: a
  // change to a button has to reach the header that contains it.
  const std::pair<const char*, std::function<void()>> Repaint[] = {
      {"BGColor", [&] { B->SetBGColor(1); }},
      {"BGColorTo", [&] { B->SetBGColorTo(1); }},
      {"Caption", [&] { B->SetCaption("x"); }},
      {"Font", [&] { B->SetFont(TIWFont()); }},
      {"left Caption", [&] { B->LeftButton().SetCaption("x"); }},
      {"left Font", [&] { B->LeftButton().SetFont(TIWFont()); }},
      {"left Visible", [&] { B->LeftButton().SetVisible(false); }},
      {"right Caption", [&] { B->RightButton().SetCaption("x"); }},
      {"right Font", [&] { B->RightButton().SetFont(TIWFont()); }},
      {"right Visible", [&] { B->RightButton().SetVisible(false); }},
  };
  for (const auto& [What, Set] : Repaint) {
    Change = Set;
    EXPECT_TRUE(Updated()) << What;
  }
  // These setters store the value without asking for an update, so a page already shown keeps its
  // look until the header is rendered in full. The loop above has shown that the check can
  // succeed, which gives the false results here their meaning.
  const std::pair<const char*, std::function<void()>> Store[] = {
      {"left ButtonType", [&] { B->LeftButton().SetButtonType(btRound); }},
      {"left ImageURL", [&] { B->LeftButton().SetImageURL("a.png"); }},
      {"right ImageURL", [&] { B->RightButton().SetImageURL("a.png"); }},
      {"appearance", [&] { B->RightButton().Appearance().SetBGColor(5); }},
  };
  for (const auto& [What, Set] : Store) {
    Change = Set;
    EXPECT_FALSE(Updated()) << What;
  }
}

TEST_F(Header, TwoHeadersOnOnePageKeepApart) {
  auto* Other = new TPEXIPhoneHeader(Form);
  Other->SetName("Header2");
  Other->SetParent(Form);
  // Both headers get the same settings, so the name is the one thing left to tell their texts
  // apart. The lines and the asynchronous event bring the handler function and the callback line
  // into the comparison.
  for (TPEXIPhoneHeader* X : {B, Other}) {
    X->ScriptEvents().LeftButtonClick().Add("go();");
    X->OnAsyncRightButtonClick = [](TObject*, TStringList&) {};
  }
  const std::string First = Render();
  // Copied into a string of its own, because the rendered tag is a temporary that is gone after
  // this statement.
  std::string Second = *Other->RenderHTML(Context)->Contents().TextAt(0);
  // Guards the comparison after the renaming: texts that were equal from the start would mean that
  // the name is not in them at all.
  ASSERT_NE(First, Second);
  // Replaces the seven characters of each "HEADER2" until none is found. The replacement does not
  // contain the searched text, so the loop ends.
  for (size_t P; (P = Second.find("HEADER2")) != std::string::npos;) Second.replace(P, 7, "HEADER1");
  EXPECT_EQ(First, Second);
  EXPECT_TRUE(App.HasCallBack("HEADER2.DoOnAsyncRightButtonClick"));
}

// The preview, read back from the canvas.
TEST(HeaderPreview, BarCaptionAndButtonPlaceholders) {
  TComponent Owner(nullptr);
  // Set before the header is made, so that it gets the captions "Home" and "About" that the
  // preview draws.
  Owner.SetDesigning(true);
  auto* H = new TPEXIPhoneHeader(&Owner);
  H->SetWidth(320);
  H->IWPaint();
  // A reference to the header's canvas, kept for the whole test. It shows the second painting as
  // well as the first.
  TCanvas& C = H->Canvas();
  ASSERT_EQ(C.Width(), 320);
  ASSERT_EQ(C.Height(), 46);
  // The first band is BGColor; the bar darkens towards BGColorTo.
  EXPECT_EQ(C.Pixel(100, 0), H->BGColor());
  EXPECT_NE(C.Pixel(100, 45), H->BGColor());
  // The low byte is red, which falls from 0xB0 in BGColor towards 0x6D in BGColorTo. Comparing
  // with "less than" leaves the exact last band open.
  EXPECT_LT(C.Pixel(100, 45) & 0xFF, H->BGColor() & 0xFF);

  // Outline boxes (5, 5, 50, 36) and (270, 5, 315, 36), left and right edges
  // included, right and bottom exclusive; the inside stays the bar's.
  for (const int X : {5, 49, 270, 314}) {
    EXPECT_EQ(C.Pixel(X, 20), clBlack) << X;
    EXPECT_EQ(C.Pixel(X, 5), clBlack) << X;
    EXPECT_EQ(C.Pixel(X, 35), clBlack) << X;
  }
  EXPECT_NE(C.Pixel(50, 20), clBlack);
  EXPECT_NE(C.Pixel(5, 36), clBlack);
  // The bar's color changes only from top to bottom, so pixels in one row match if nothing is
  // drawn over them. Column 80 lies between the left box and the caption and serves as the
  // reference.
  EXPECT_EQ(C.Pixel(30, 7), C.Pixel(80, 7));
  EXPECT_EQ(C.Pixel(290, 7), C.Pixel(80, 7));

  // Counts pure white pixels, with the right and bottom limits excluded. White is the color of the
  // caption and of both button fonts, so the count shows text without pinning the shape of the
  // letters.
  const auto White = [&](int X1, int Y1, int X2, int Y2) {
    int N = 0;
    for (int Y = Y1; Y < Y2; ++Y)
      for (int X = X1; X < X2; ++X) N += C.Pixel(X, Y) == 0xFFFFFF;
    return N;
  };
  // "Home" and "About" at half size from (10, 15) and (275, 15); the caption centred.
  EXPECT_GT(White(10, 15, 49, 35), 3);
  EXPECT_GT(White(275, 15, 314, 35), 3);
  // Half of the button font's 14. The canvas still holds it because a button caption is the last
  // text drawn.
  EXPECT_EQ(C.Font().Size, 7);
  // The caption's own size is put back before measuring, since at 7 the width would come out too
  // small. The caption must then lie around 160, the middle of 320.
  C.Font().Size = 20;
  const int W = C.TextWidth("Header");
  EXPECT_GT(White(160 - W / 2, 10, 160 + W / 2 + 1, 36), 10);
  // No white between the left box, which ends at 50, and the start of the centred caption: neither
  // text may spill into the gap.
  EXPECT_EQ(White(55, 0, 160 - W / 2 - 1, 46), 0);

  // A hidden button leaves no box; its caption is not drawn either.
  H->LeftButton().SetVisible(false);
  H->RightButton().Font().SetSize(20);
  // Paints over the first picture on the same canvas, so the old left box and its text must be
  // covered by the bar again.
  H->IWPaint();
  EXPECT_EQ(C.Pixel(5, 20), C.Pixel(80, 20));
  EXPECT_EQ(White(5, 5, 50, 40), 0);
  EXPECT_EQ(C.Pixel(270, 20), clBlack);
  // Half of the size 20 just given to the right button, so the preview follows the font of the
  // button and not a fixed size.
  EXPECT_EQ(C.Font().Size, 10);
}
