// The push button: what it emits where the text is fixed (script block and
// its conditions, disabled output, back-arrow form by browser, image
// placement), its events, its asynchronous update and its published list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ZUDErozoButton.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::ChromeUA;
using testtext::Has;
using testtext::LeadingText;
using testtext::PhoneUA;

namespace {

// A WebKit browser on another maker's phone. Its text contains "AppleWebKit", "Mobile" and
// "Safari", so the back-arrow test shows that none of these words is enough to bring out the
// arrow.
constexpr const char* AndroidUA =
    "Mozilla/5.0 (Linux; U; Android 4.0.3; de-de) AppleWebKit/534.30 (KHTML, like Gecko) Version/4.0 Mobile "
    "Safari/534.30";

// Gives each test a fresh application, form and button. The tests compare emitted text literally,
// so what a test sets on the button cannot leak into the next.
class Button : public ::testing::Test {
 protected:
  // The name given here comes back in capitals, as BUTTON1, in the ids, function names and
  // callback names that the tests look for. The phone's user agent is the starting point; a test
  // for another browser sets its own before rendering.
  Button() : Form(new TIWAppForm(&App)), B(new TPEXIPhoneButton(Form)), Context(&App, Page) {
    B->SetName("Button1");
    B->SetParent(Form);
    App.Browser().SetUserAgent(PhoneUA);
  }

  // Checks the outer shape on the way, a bare DIV with one piece of content, and returns the text
  // that the tests search. The checks are EXPECTs, so a wrong shape is reported and the calling
  // test still runs on.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = B->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Params().Count(), 0);
    EXPECT_EQ(Tag->Contents().Count(), 1);
    return LeadingText(*Tag);
  }

  // Members are initialized in the order of declaration: Form and Context take App's address, B
  // takes Form, and Context takes Page. Moving one above what it uses would hand over something
  // not yet constructed. The "t" is the token that the callback test sends back.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneButton* B;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// The submitting part of the click function, with the button's name already filled in. Lines end
// in a bare carriage return, and the spaces count as well, because the script test compares the
// function's whole body.
const std::string Submit =
    " if (typeof SubmitNextFile == \"function\") {\r SubmitNextFile('BUTTON1','');return true;\r } else \r"
    "  return SubmitClick(\"BUTTON1\", \"\", true, \"\");\r";

}  // namespace

TEST_F(Button, ConstructorDefaults) {
  EXPECT_EQ(B->Caption(), "Button");
  EXPECT_EQ(B->ButtonType(), btDefault);
  EXPECT_EQ(B->ImagePosition(), ipLeft);
  EXPECT_EQ(B->ImageURL(), "");
  EXPECT_EQ(B->Width(), 70);
  EXPECT_EQ(B->Height(), 30);
  EXPECT_TRUE(B->Enabled());
  EXPECT_EQ(B->Font().Color(), 0xFFFFFF);
  EXPECT_EQ(B->Font().Size(), 14);
  EXPECT_EQ(B->Font().Style(), TFontStyles(fsBold));
  // 13487565 is 0xCDCDCD, a light grey with all three components at 205, so it reads the same in
  // either byte order.
  EXPECT_EQ(B->DisabledFont().Color(), 13487565);
  EXPECT_EQ(B->DisabledFont().Size(), 14);
  EXPECT_EQ(B->DisabledFont().Style(), TFontStyles(fsBold));
  EXPECT_TRUE(B->ScriptEvents().Click().IsEmpty());
  EXPECT_FALSE(B->OnButtonClick);
  EXPECT_FALSE(B->OnAsyncButtonClick);
}

TEST_F(Button, PublishedPropertiesInOrder) {
  const TClass& C = TPEXIPhoneButton::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  // The whole list is compared, so adding, dropping or moving a published property fails here.
  EXPECT_EQ(Own, (std::vector<std::string>{"Appearance", "ButtonType", "Caption", "Enabled", "ScriptEvents", "Font",
                                            "DisabledFont", "ImagePosition", "ImageURL"}));
  // An enumeration's default is held as an int64_t and Enabled's as a bool; the expected values
  // are built with the same types to compare equal.
  EXPECT_EQ(C.FindProperty("ButtonType")->Default, TPropValue(int64_t{btDefault}));
  EXPECT_EQ(C.FindProperty("ImagePosition")->Default, TPropValue(int64_t{ipLeft}));
  EXPECT_EQ(C.FindProperty("Enabled")->Default, TPropValue(true));
  EXPECT_EQ(C.FindProperty("ButtonType")->Names, (std::vector<std::string>{"btBack", "btDefault", "btRound", "btSquare"}));

  // The class registry creates it by name, as form reading does.
  TComponent Owner(nullptr);
  TComponent* Made = CreateComponent("TPEXIPhoneButton", &Owner);
  // An ASSERT, because the static_cast further down is valid only if the registry really made this
  // class.
  ASSERT_NE(dynamic_cast<TPEXIPhoneButton*>(Made), nullptr);
  SetPropValue(*Made, "Enabled", false);
  EXPECT_FALSE(static_cast<TPEXIPhoneButton*>(Made)->Enabled());
}

TEST_F(Button, WithoutLinesOrEventsThereIsNoScriptAndNoClick) {
  const std::string T = Render();
  EXPECT_FALSE(Has(T, "<script>"));
  EXPECT_FALSE(Has(T, "onclick"));
  // The caption has a span with an id of its own because the asynchronous update finds that
  // element by id and replaces its content.
  EXPECT_TRUE(Has(T, "<span class=\"button\"><span id=\"BUTTON1Caption\">Button</span>\r</span>\r"));
  // The callback is there all the same.
  EXPECT_TRUE(App.HasCallBack("BUTTON1.DoOnAsyncButtonClick"));
}

TEST_F(Button, ScriptBlockByAssignedEvents) {
  // The control's client-side name is asked of the button instead of being written out, so the
  // expected text does not depend on how that name is formed.
  const std::string Ajax = "processAjaxEvent('onClick', " + B->HTMLControlImplementation().GetIWCLName() +
                           ",'BUTTON1.DoOnAsyncButtonClick',true, null, true);";
  struct TCase {
    bool Lines, Server, Async;
    // The body is three parts in a fixed order, developer lines, callback, submit, and each part
    // is followed by a carriage return even when it is empty. With the server event alone the
    // first two are empty, which gives two returns, the submit text and one more.
    std::string Body;  // between the function head and its end
  };
  const TCase Cases[] = {
      {true, false, false, "alert(\"hi\");\r\n\r\r\r"},
      {false, true, false, "\r\r" + Submit + "\r"},
      {false, false, true, "\r" + Ajax + "\r\r"},
      // Both assigned: the page calls back and does not submit.
      {false, true, true, "\r" + Ajax + "\r\r"},
      // Developer lines run first.
      {true, true, false, "alert(\"hi\");\r\n\r\r" + Submit + "\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lines << C.Server << C.Async);
    // One button serves all the cases, so each pass sets or clears all three sources of a click.
    // Otherwise an event from the case before would still be assigned.
    B->ScriptEvents().Click().Clear();
    if (C.Lines) B->ScriptEvents().Click().Add("alert(\"hi\");");
    // An empty lambda still counts as assigned. What matters for the script is whether there is a
    // handler, not what it does.
    B->OnButtonClick = C.Server ? TNotifyEvent([](TObject*) {}) : TNotifyEvent();
    B->OnAsyncButtonClick = C.Async ? TIWAsyncEvent([](TObject*, TStringList&) {}) : TIWAsyncEvent();
    const std::string T = Render();
    // rfind with position 0 can match only at the start, so this is a "begins with" test. It also
    // fixes that the style block follows the script directly.
    EXPECT_EQ(T.rfind("<script>\rfunction BUTTON1btClick(){\r" + C.Body + "}\r</script>\r<style>\r", 0), 0u) << T;
    EXPECT_TRUE(Has(T, "<span class=\"button\" onclick=\"BUTTON1btClick();\">"));
    if (C.Async) {
      EXPECT_FALSE(Has(T, "SubmitClick"));
    }
  }
}

TEST_F(Button, EnabledStyleBlock) {
  B->SetButtonType(btRound);
  const std::string T = Render();
  // The font's text is produced for a given browser, so it is taken with the same browser object
  // as the rendering and not written out here.
  const std::string Font = B->Font().FontToStringStyle(&App.Browser(), nullptr);
  // The text is compared whole, so a change in order, spacing or line ends shows too. The round
  // shape accounts for the radius of 14px, and with no click source the text starts at the style
  // block.
  EXPECT_EQ(T,
            "<style>\r"
            "#BUTTON1 {\r    outline: none;\r\t}\r"
            "#BUTTON1 span.button {\r"
            " height: 19px;\r overflow: hidden;\r cursor: pointer;\r"
            " border-top: solid 1px #30363E;\r border-left: solid 1px #364F72;\r"
            " border-right: solid 1px #364F72;\r border-bottom: solid 1px #375073;\r"
            " color: #FFFFFF;\r display: block;\r" +
                Font +
                "\r font-size: 14px;\r"
                " padding: 4px 10px;\r text-align: center;\r text-decoration: none;\r"
                " text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r text-overflow: ellipsis;\r"
                " -webkit-box-shadow: 0px 1px 1px #9CACC0;\r -webkit-border-radius: 14px;\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#8EA4C1), "
                "color-stop(0.5, #5877A2), color-stop(0.5, #476999), to(#4A6C9B));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "#BUTTON1 span.button:hover, #BUTTON1 span.button.hover {\r"
                " background-image: -webkit-gradient(linear, left top, left bottom, from(#74809D), "
                "color-stop(0.5, #465885), color-stop(0.5, #283D6C), to(#283D6F));\r"
                " -webkit-tap-highlight-color: transparent;\r}\r"
                "</style>\r"
                "<span class=\"button\"><span id=\"BUTTON1Caption\">Button</span>\r</span>\r");
}

// All three click sources and the back shape are set before the button is disabled, so whatever is
// absent below is absent because of the disabling and not for want of an event.
TEST_F(Button, DisabledHasNoScriptHoverOrShadowAndUsesDisabledColors) {
  B->ScriptEvents().Click().Add("alert(1);");
  B->OnButtonClick = [](TObject*) {};
  B->OnAsyncButtonClick = [](TObject*, TStringList&) {};
  B->SetButtonType(btBack);
  B->SetEnabled(false);
  const std::string T = Render();
  EXPECT_EQ(T.rfind("<style>\r", 0), 0u);
  EXPECT_FALSE(Has(T, "<script>"));
  EXPECT_FALSE(Has(T, "onclick"));
  EXPECT_FALSE(Has(T, ":hover"));
  // Looked for separately from ":hover" because the enabled sheet has both forms, the pseudo-class
  // and a class named hover.
  EXPECT_FALSE(Has(T, ".hover"));
  EXPECT_FALSE(Has(T, "text-shadow"));
  EXPECT_TRUE(Has(T, " border-top: solid 1px #B8B8B8;\r border-left: solid 1px #B8B8B8;\r"
                     " border-right: solid 1px #B8B8B8;\r border-bottom: solid 1px #B8B8B8;\r"));
  // The color is still Font's; the disabled font's text follows it.
  EXPECT_TRUE(Has(T, " color: #FFFFFF;\r display: block;\r" +
                         B->DisabledFont().FontToStringStyle(&App.Browser(), nullptr) + "\r font-size: 14px;\r"));
  // The first three stops are the same white, so the upper half is flat and the shading to #D0D0D0
  // lies in the lower half.
  EXPECT_TRUE(Has(T, "from(#FFFFFF), color-stop(0.5, #FFFFFF), color-stop(0.5, #FFFFFF), to(#D0D0D0))"));
  // The arrow takes the disabled colors too.
  EXPECT_TRUE(Has(T, "#BUTTON1\t.back > span.backb {\r background-image: -webkit-gradient(linear, left top, "
                     "right bottom, from(#FFFFFF), color-stop(0.5, #FFFFFF), color-stop(0.5, #FFFFFF), to(#D0D0D0));\r"
                     " border-left: solid 1px #B8B8B8;\r border-bottom: solid 1px #B8B8B8;\r"));
  // Disabling takes away the script that would call back, but the callback's registration stays.
  EXPECT_TRUE(App.HasCallBack("BUTTON1.DoOnAsyncButtonClick"));
}

TEST_F(Button, BackArrowOnlyInThePhonesBrowser) {
  B->SetButtonType(btBack);
  B->SetImageURL("i.png");
  for (const char* UA : {ChromeUA, AndroidUA}) {
    App.Browser().SetUserAgent(UA);
    const std::string T = Render();
    EXPECT_TRUE(Has(T, "<span class=\"button\">")) << UA;
    EXPECT_FALSE(Has(T, "backb")) << UA;
    // The leading dot matters: the sheet contains "background-image", which a search for "back"
    // alone would find.
    EXPECT_FALSE(Has(T, ".back")) << UA;
    // Without the arrow the back shape still keeps its own corner radius, the same 6px as in the
    // phone's browser.
    EXPECT_TRUE(Has(T, " -webkit-border-radius: 6px;\r")) << UA;
  }

  // The loop has left the last user agent set, so the phone's must be put back before the arrow
  // can appear.
  App.Browser().SetUserAgent(PhoneUA);
  const std::string T = Render();
  EXPECT_TRUE(Has(T, " -webkit-border-radius: 6px;\r"));
  EXPECT_TRUE(Has(T, "<span class=\"button back\"><span class=\"backb\"></span><img src=\"i.png\" "
                     "valign=\"middle\">\r<span id=\"BUTTON1Caption\">Button</span>\r</span>\r"));
  // The arrow is a 22px square turned by 45 degrees, which brings its bottom left corner to the
  // left as the tip; hence borders on the left and bottom sides only. Its gradient runs from
  // corner to corner so that after the turn it goes straight down like the button's. The mask is
  // opaque from the bottom left to the middle and transparent beyond, so the half lying over the
  // button is not seen.
  EXPECT_TRUE(Has(T, "#BUTTON1\t.button.back {\r padding: 4px 10px 4px 6px;\r}\r"
                     "#BUTTON1\t.back > span.backb {\r"
                     " background-image: -webkit-gradient(linear, left top, right bottom, from(#8EA4C1), "
                     "color-stop(0.5, #5877A2), color-stop(0.5, #476999), to(#4A6C9B));\r"
                     " border-left: solid 1px #30363E;\r border-bottom: solid 1px #30363E;\r"
                     " -webkit-border-top-left-radius: 6px;\r -webkit-border-bottom-right-radius: 6px;\r"
                     " height: 22px;\r width: 22px;\r display: inline-block;\r -webkit-transform: rotate(45deg);\r"
                     " -webkit-mask-image: -webkit-gradient(linear, left bottom, right top, from(#000000), "
                     "color-stop(0.5,#000000), color-stop(0.5, transparent), to(transparent));\r"
                     " position: absolute;\r left: -7px;\r top: 3px;\r -webkit-background-clip: content;\r}\r"
                     "#BUTTON1\t.button.back:hover > span.backb, .button.back.hover > span.backb {\r"
                     " background-image: -webkit-gradient(linear, left top, right bottom, from(#74809D), "
                     "color-stop(0.5, #465885), color-stop(0.5, #283D6C), to(#283D6F));\r}\r</style>\r"));

  // Other shapes never get the arrow, even in the phone's browser.
  B->SetButtonType(btSquare);
  const std::string Square = Render();
  EXPECT_FALSE(Has(Square, "backb"));
  EXPECT_TRUE(Has(Square, " -webkit-border-radius: 0px;\r"));
}

TEST_F(Button, ImageGoesLeftOrRightOfTheCaption) {
  B->SetImageURL("img/star.png");
  // The caption holds a tag and an entity to show that it reaches the page as markup: neither is
  // escaped.
  B->SetCaption("<b>Go</b> &amp; on");
  const std::string Img = "<img src=\"img/star.png\" valign=\"middle\">\r";
  const std::string Cap = "<span id=\"BUTTON1Caption\"><b>Go</b> &amp; on</span>\r";
  // Image and caption are searched for as one unbroken run, so the match proves their order and
  // that nothing stands between them.
  EXPECT_TRUE(Has(Render(), "<span class=\"button\">" + Img + Cap + "</span>\r"));
  B->SetImagePosition(ipRight);
  EXPECT_TRUE(Has(Render(), "<span class=\"button\">" + Cap + Img + "</span>\r"));
}

TEST_F(Button, SubmitFiresTheServerEventWhateverTheValue) {
  int Calls = 0;
  TObject* Sender = nullptr;
  B->Submit("");  // unassigned: nothing happens
  B->OnButtonClick = [&](TObject* S) {
    ++Calls;
    Sender = S;
  };
  B->Submit("");
  B->Submit("anything");
  // Two and not three: the call made before the handler was assigned left no trace, and the value
  // passed made no difference.
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Sender, B);
}

TEST_F(Button, AsyncCallBackThroughTheRequestCycle) {
  App.SetActiveForm(Form);
  Render();
  TFormFields Fields{{std::string(formfield::CallBack), "BUTTON1.DoOnAsyncButtonClick"},
                     {std::string(formfield::Token), "t"}};
  // Unassigned: the callback does nothing, and nothing changes.
  TRequestResult R = App.ExecuteCallBack(Fields);
  EXPECT_EQ(R.Status, 200);
  // An update of a control would appear as a control element, so its absence shows that the
  // request changed no control.
  EXPECT_EQ(R.Body.find("<control"), std::string::npos);

  TObject* Sender = nullptr;
  B->OnAsyncButtonClick = [&](TObject* S, TStringList& Params) {
    Sender = S;
    // The handler is given the request's fields, among them the one that named the callback.
    EXPECT_GE(Params.IndexOfName(formfield::CallBack), 0);
    B->SetCaption("Tapped \"now\"");
  };
  R = App.ExecuteCallBack(Fields);
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Sender, B);
  EXPECT_NE(R.Body.find("<control id=\"BUTTON1\" type=\"TPEXIPHONEBUTTON\""), std::string::npos) << R.Body;
  // The quotes in the new caption arrive with backslashes, since they stand inside a quoted script
  // string.
  EXPECT_NE(R.Body.find("el.innerHTML = \"Tapped \\\"now\\\"\";"), std::string::npos) << R.Body;
}

TEST_F(Button, RenderAsyncQueuesTheCaptionUpdate) {
  // RenderAsync is called directly here and not through ExecuteCallBack, so the test binds the
  // application itself. Bind has to live until the rendering is done.
  TIWApplication::TBinding Bind(&App);
  App.CallBackResponse().Clear();
  B->SetCaption("A \"quoted\"\r\nline &amp; <i>markup</i>");
  // The returned tag identifies the control; the new caption travels separately, as a script
  // queued on the application's callback response.
  std::unique_ptr<TIWXMLTag> Tag = B->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Tag(), "control");
  EXPECT_EQ(Tag->Params().GetValue("id"), "BUTTON1");
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEBUTTON");
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  // Escaping is for the script string only: a quote, a carriage return and a line feed get their
  // backslash forms, and "</" becomes "<\/". The entity and the opening tag go through untouched,
  // as the caption is markup.
  EXPECT_EQ(App.CallBackResponse().Scripts()[0],
            "<![CDATA[var el = document.getElementById(\"BUTTON1Caption\");\rif (el){\r"
            "  el.innerHTML = \"A \\\"quoted\\\"\\r\\nline &amp; <i>markup<\\/i>\";\r}\r]]>");
}

TEST_F(Button, SettersThatRepaintInvalidate) {
  // In an asynchronous request, an invalidated control is asked for its update.
  App.SetActiveForm(Form);
  Render();
  B->OnAsyncButtonClick = [&](TObject*, TStringList&) {
    TIWFont F;
    F.SetSize(20);
    // F is gone when the handler returns, yet the size is read from the button after the request,
    // so the button must keep a copy of the font.
    B->SetFont(F);
  };
  TFormFields Fields{{std::string(formfield::CallBack), "BUTTON1.DoOnAsyncButtonClick"}};
  EXPECT_NE(App.ExecuteCallBack(Fields).Body.find("<control id=\"BUTTON1\""), std::string::npos);
  EXPECT_EQ(B->Font().Size(), 20);

  B->OnAsyncButtonClick = [&](TObject*, TStringList&) { B->SetImageURL("x.png"); };
  // The counterpart: a new image address does not invalidate the button, so no update goes out in
  // this response.
  EXPECT_EQ(App.ExecuteCallBack(Fields).Body.find("<control"), std::string::npos);
}

TEST_F(Button, TwoButtonsOnOnePageKeepApart) {
  auto* Other = new TPEXIPhoneButton(Form);
  Other->SetName("Button2");
  Other->SetParent(Form);
  for (TPEXIPhoneButton* X : {B, Other}) {
    X->SetButtonType(btBack);
    X->ScriptEvents().Click().Add("go();");
    X->OnAsyncButtonClick = [](TObject*, TStringList&) {};
  }
  const std::string First = Render();
  // The tag is a temporary that dies at the end of this statement, so the text has to be copied
  // and not kept by reference.
  std::string Second = *Other->RenderHTML(Context)->Contents().TextAt(0);
  // Without this check the comparison after the swap would also pass if both buttons wrongly
  // emitted the same name.
  ASSERT_NE(First, Second);
  // Every name the second one emits is its own; with the name swapped the texts agree.
  for (size_t P; (P = Second.find("BUTTON2")) != std::string::npos;) Second.replace(P, 7, "BUTTON1");
  EXPECT_EQ(First, Second);
  EXPECT_TRUE(App.HasCallBack("BUTTON2.DoOnAsyncButtonClick"));
}
