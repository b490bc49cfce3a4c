// The edit box: published properties, the exact page text of a default
// edit, the input attributes by property, the icon of every button type,
// which tap action the events select, Submit and the callback, ids in a
// whole page, awkward text through the page and an update, and the preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoEdit.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Builds one edit on a form of an application and compares the HTML, JavaScript and update scripts
// it generates with exact text. Render produces the page text, and Input and Function cut the
// input's start tag or one generated function out of it. They render anew on every call, so a
// property set between two calls shows in the second. Other tests bind the application and read
// the scripts queued in its callback response, or execute whole requests and record which events
// ran. The preview test paints the edit and samples pixels of its canvas.
class Edit : public ::testing::Test {
 protected:
  // Initializers run in the order in which the members are declared, not as written here. App must
  // therefore be declared before Form, which takes its address, Form before E, and Page before
  // Context.
  Edit() : Form(new TIWAppForm(&App)), E(new TPEXIPhoneEdit(Form)), Context(&App, Page) {
    // The generated ids are the name in upper case, so the expected texts say EDIT1 throughout,
    // and the wrapper, the button and the functions add their suffixes to it.
    E->SetName("Edit1");
    E->SetParent(Form);
    App.SetActiveForm(Form);
  }

  // Both checks are non-fatal: a wrong wrapper or a second content item is reported, and the text
  // is still returned, so that the caller's own comparison shows too.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = E->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "SPAN");
    EXPECT_EQ(Tag->Contents().Count(), 1);
    return LeadingText(*Tag);
  }

  // The input element's start tag.
  std::string Input() {
    // The input comes after the script, so the search starts at its tag and not at the first angle
    // bracket. Without an input, At is npos and substr throws out_of_range, which ends the test as
    // a failure.
    const std::string T = Render();
    const size_t At = T.find("<input ");
    // The first closing bracket after the start ends the tag. This holds even if the field's text
    // contains one, because the value attribute writes it as an entity. The added 1 keeps the
    // bracket in the result.
    return T.substr(At, T.find('>', At) - At + 1);
  }

  // The body of a generated function, from its head to the next function.
  std::string Function(const std::string& Head) {
    // Head is the name after EDIT1, with no parenthesis, so "Focus" finds EDIT1Focus and passes
    // over EDIT1SetFocus. An unknown name gives an empty string instead of an exception.
    const std::string T = Render();
    const size_t At = T.find("function EDIT1" + Head);
    if (At == std::string::npos) return {};
    size_t End = T.find("\rfunction ", At + 1);
    // EDIT1Render is the last function of the script, so no further head follows it and the
    // closing line of the script marks its end. In both cases End is the carriage return after the
    // brace, and the added 1 keeps it. Expected bodies therefore end in "}\r".
    if (End == std::string::npos) End = T.find("\r  // --></script>", At);
    return T.substr(At, End - At + 1);
  }

  // The second argument is the token that the request tests post back as formfield::Token.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneEdit* E;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// Holds for the default colors. A disc of radius 8 around (8,8) is filled with the button color,
// then two strokes between 4 and 12 cross it in the white of the background. The cross must come
// second, or the disc would cover it.
const std::string DeleteIcon =
    "  c.fillStyle = \"#BABABA\";\r  c.strokeStyle = \"#BABABA\";\r  c.lineWidth = 1;\r"
    "  c.beginPath();\r  c.arc(8,8,8,0,Math.PI*2,true);\r  c.closePath();\r  c.stroke();\r  c.fill();\r"
    "  c.fillStyle = \"#FFFFFF\";\r  c.strokeStyle = \"#FFFFFF\";\r  c.lineWidth = 2;\r"
    "  c.beginPath();\r  c.moveTo(4,4);\r  c.lineTo(12,12);\r  c.stroke();\r"
    "  c.beginPath();\r  c.moveTo(12,4);\r  c.lineTo(4,12);\r  c.stroke();\r";

// The end of the click function when neither event is assigned and the button is the clear button.
// It hides the button itself because setting the value from script raises no key event, so
// EDIT1Keyup would not run.
const std::string ClearAction =
    "  b = document.getElementById(\"EDIT1BtnCanvas\");\r  e.value = \"\";\r  e.focus();\r"
    "  b.style.visibility = \"hidden\";\r";

}  // namespace

TEST_F(Edit, PublishedPropertiesAndDefaults) {
  EXPECT_TRUE(E->AutoComplete());
  EXPECT_TRUE(E->AutoCorrect());
  EXPECT_TRUE(E->AutoCaptitalize());
  EXPECT_EQ(E->BGColor(), clWhite);
  EXPECT_EQ(E->BorderColor(), 0x4C4C4C);
  EXPECT_EQ(E->ButtonColor(), 0xBABABA);
  EXPECT_EQ(E->ButtonType(), ebtDelete);
  EXPECT_EQ(E->KeyboardType(), ktDefault);
  EXPECT_TRUE(E->Rounded());
  EXPECT_TRUE(E->ButtonImageURL().empty());
  EXPECT_TRUE(E->ButtonClick().IsEmpty());

  // The names are compared as an ordered list, so adding, removing or moving a published property
  // fails here. BGColor has a default above but is not among the class's own properties.
  const TClass& C = TPEXIPhoneEdit::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  EXPECT_EQ(Own, (std::vector<std::string>{"AutoComplete", "AutoCorrect", "AutoCaptitalize", "BorderColor",
                                            "ButtonClick", "ButtonColor", "ButtonImageURL", "ButtonType",
                                            "KeyboardType", "PasswordPrompt", "Rounded", "Text"}));
  // The order matters as much as the spelling: the icon test below uses a type's value as an index
  // into a list of type names.
  EXPECT_EQ(C.FindProperty("ButtonType")->Names,
            (std::vector<std::string>{"ebtBookmark", "ebtCustom", "ebtDelete", "ebtRefresh", "ebtSubmit"}));
  EXPECT_EQ(C.FindProperty("KeyboardType")->Names,
            (std::vector<std::string>{"ktDefault", "ktEmail", "ktPhone", "ktNumeric", "ktURL"}));

  // A form file keeps the misspelt flag under its published name.
  E->SetAutoCaptitalize(false);
  E->SetKeyboardType(ktURL);
  E->SetText("x");
  E->ButtonClick().Add("go();");
  // The flag, the keyboard type, the text and the script line were all moved away from their
  // initial values first. A reader that skipped one of them would leave the default in the copy
  // and be noticed.
  const std::string Json = WriteComponentsToJSON(*Form);
  EXPECT_TRUE(Has(Json, "\"AutoCaptitalize\"")) << Json;
  TIWAppForm Copy(nullptr);
  ReadComponentsFromJSON(Copy, Json);
  auto* Read = dynamic_cast<TPEXIPhoneEdit*>(Copy.FindComponent("Edit1"));
  // Fatal, because the lines below dereference the pointer. The cast also gives null when a
  // component of another class was read under that name.
  ASSERT_NE(Read, nullptr);
  EXPECT_FALSE(Read->AutoCaptitalize());
  EXPECT_EQ(Read->KeyboardType(), ktURL);
  EXPECT_EQ(Read->Text(), "x");
  EXPECT_EQ(Read->ButtonClick().Text(), E->ButtonClick().Text());
  EXPECT_EQ(Read->BGColor(), clWhite);
}

TEST_F(Edit, DefaultPageText) {
  // The input is 35 pixels narrower than the edit, which leaves room for the button: 200 gives the
  // 165px in the text below.
  E->SetWidth(200);
  std::unique_ptr<TIWHTMLTag> Tag = E->RenderHTML(Context);
  // Items are compared in order, so the style has to come before the id. The default border and
  // background appear here as #4C4C4C and #FFFFFF.
  EXPECT_EQ(Tag->Params().Items(),
            (std::vector<std::pair<std::string, std::string>>{
                {"style",
                 "outline:none;-moz-border-radius: 8px;border-radius: 8px;-webkit-border-radius: 8px;"
                 "border: 1px solid #4C4C4C;padding-top: 0px;padding-bottom: 2px;padding-left: 2px;"
                 "padding-right: 0px;background-color:#FFFFFF;text-align:left;"},
                {"id", "EDIT1DIV"}}));
  // Compares the whole text, including its lone carriage returns as line ends, so any change to
  // the generated script or markup has to be repeated here.
  EXPECT_EQ(*Tag->Contents().TextAt(0),
            "<script type=\"text/javascript\"><!--\r"
            "function EDIT1Click(edt){\r  e = document.getElementById(edt);\r  text = e.value;\r" +
                ClearAction +
                "}\r"
                "function EDIT1SetFocus(){\r  document.getElementById(\"EDIT1\").focus();\r}\r"
                "function EDIT1Focus(){\r  document.getElementById(\"EDIT1DIV\").style.backgroundColor = "
                "\"#FFFFFF\";\r}\r"
                "function EDIT1Blur(){\r  if (!containsName('EDIT1')) {\r \t window.ChangedControls += 'EDIT1' + "
                "',';\r  }\r"
                "  document.getElementById(\"EDIT1DIV\").style.backgroundColor = \"#FFFFFF\";\r}\r"
                "function EDIT1Keyup(edt){\r  var b = document.getElementById(\"EDIT1BtnCanvas\");\r"
                "  if (b) b.style.visibility = (document.getElementById(edt).value == \"\") ? \"hidden\" : \"\";\r}\r"
                "function EDIT1Render(){\r  var cv = document.getElementById(\"EDIT1BtnCanvas\");\r"
                "  if (!cv || !cv.getContext) return;\r  var c = cv.getContext(\"2d\");\r  if (!c) return;\r" +
                DeleteIcon +
                "}\r  // --></script>\r"
                "<input id=\"EDIT1\" name=\"EDIT1\" value=\"\" tabindex=\"0\" type=\"text\" onfocus=\"EDIT1Focus()\" "
                "onblur=\"EDIT1Blur()\" onkeyup=\"EDIT1Keyup(this.id)\" style=\"font:inherit;-webkit-appearance: "
                "caret;-moz-appearance: caret;float:left;border-style:hidden;width:165px;height:100%;"
                "background-color:transparent;outline:none;\">"
                "<canvas onclick=\"return EDIT1Click('EDIT1')\" id=\"EDIT1BtnCanvas\" width=\"20px\" "
                "height=\"20px\" style=\"float:right;margin-top:3px;vertical-align:middle;\">Your browser does not "
                "have support for Canvas</canvas>");
  ASSERT_EQ(Page.InitProcs().size(), 1u);
  // The closing calls bring the button into its first state. EDIT1Render draws the icon, then
  // EDIT1Keyup looks at the field: the value is "", so the visibility becomes "hidden" before the
  // user has typed.
  EXPECT_EQ(Page.InitProcs()[0],
            "if (EDIT1IWCL) {EDIT1IWCL.HookEvent(\"focus\",EDIT1Focus);EDIT1IWCL.HookEvent(\"blur\",EDIT1Blur);}"
            "EDIT1Render();EDIT1Keyup('EDIT1');");
  // The callback is there after rendering although no asynchronous event is assigned.
  EXPECT_TRUE(App.HasCallBack("EDIT1.DoOnAsyncButtonClick"));
}

TEST_F(Edit, InputAttributesByProperty) {
  const std::string Events = " onfocus=\"EDIT1Focus()\"";
  struct TCase {
    const char* Name;
    std::function<void(TPEXIPhoneEdit&)> Set;
    std::string Attributes;  // between the tab index and the handlers
  };
  // Each entry gives the full run of attributes expected between the tab index and the focus
  // handler, so both a missing attribute and an extra one fail.
  const TCase Cases[] = {
      {"default", [](TPEXIPhoneEdit&) {}, " type=\"text\""},
      {"e-mail", [](TPEXIPhoneEdit& X) { X.SetKeyboardType(ktEmail); }, " type=\"email\""},
      {"phone", [](TPEXIPhoneEdit& X) { X.SetKeyboardType(ktPhone); }, " type=\"tel\""},
      {"digits", [](TPEXIPhoneEdit& X) { X.SetKeyboardType(ktNumeric); }, " type=\"text\" pattern=\"[0-9]*\""},
      {"url", [](TPEXIPhoneEdit& X) { X.SetKeyboardType(ktURL); }, " type=\"url\""},
      {"password over the keyboard",
       [](TPEXIPhoneEdit& X) {
         // The numeric keyboard alone would give type "text" with a digit pattern. With the
         // password prompt on, the type is "password" and the pattern is gone too.
         X.SetKeyboardType(ktNumeric);
         X.SetPasswordPrompt(true);
       },
       " type=\"password\""},
      {"three flags off, in this order",
       [](TPEXIPhoneEdit& X) {
         // Set in another order than the one expected, which shows that the rendering fixes the
         // order of the attributes and not the sequence of the setter calls.
         X.SetAutoCorrect(false);
         X.SetAutoComplete(false);
         X.SetAutoCaptitalize(false);
       },
       " autocomplete=\"off\" autocapitalize=\"off\" autocorrect=\"off\" type=\"text\""},
      {"autocorrect alone", [](TPEXIPhoneEdit& X) { X.SetAutoCorrect(false); },
       " autocorrect=\"off\" type=\"text\""},
      {"not editable", [](TPEXIPhoneEdit& X) { X.SetEditable(false); }, " type=\"text\" disabled"},
      {"not enabled", [](TPEXIPhoneEdit& X) { X.SetEnabled(false); }, " type=\"text\" disabled"},
      {"read-only", [](TPEXIPhoneEdit& X) { X.SetReadOnly(true); }, " type=\"text\" readonly"},
      {"all three",
       [](TPEXIPhoneEdit& X) {
         X.SetEditable(false);
         X.SetReadOnly(true);
         X.SetMaxLength(12);
       },
       " type=\"text\" disabled readonly maxlength=\"12\""},
      {"max length 0 is none", [](TPEXIPhoneEdit& X) { X.SetMaxLength(0); }, " type=\"text\""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new edit for every case keeps the settings of one case out of the next. It takes the name
    // Edit2 because the fixture's edit on the same form is already Edit1.
    TPEXIPhoneEdit Fresh(Form);
    Fresh.SetName("Edit2");
    C.Set(Fresh);
    std::unique_ptr<TIWHTMLTag> Tag = Fresh.RenderHTML(Context);
    const std::string& T = *Tag->Contents().TextAt(0);
    EXPECT_TRUE(Has(T, "<input id=\"EDIT2\" name=\"EDIT2\" value=\"\" tabindex=\"0\"" + C.Attributes +
                           " onfocus=\"EDIT2Focus()\""))
        << T.substr(T.find("<input"), 200);
  }

  // Alignment goes on the input; the wrapper stays left-aligned.
  const std::string Head = "style=\"font:inherit;-webkit-appearance: caret;-moz-appearance: caret;";
  // With left alignment Text is empty, so the search demands that "float:left;" follows the
  // appearance declarations directly, with no text-align between them.
  for (auto [Alignment, Text] : {std::pair{taLeftJustify, ""}, std::pair{taRightJustify, "text-align:right;"},
                                 std::pair{taCenter, "text-align:center;"}}) {
    E->SetAlignment(Alignment);
    EXPECT_TRUE(Has(Input(), Head + Text + "float:left;")) << Input();
    EXPECT_TRUE(Has(E->RenderHTML(Context)->Params().GetValue("style"), "text-align:left;"));
  }
  // The tab position counts from 1.
  E->SetTabOrder(4);
  // Tab order 4 is written as 5, while the edit left alone in DefaultPageText has tabindex 0.
  EXPECT_TRUE(Has(Input(), " tabindex=\"5\""));
  E->SetWidth(121);
  // 121 less the 35 pixels kept for the button is 86.
  EXPECT_TRUE(Has(Input(), "width:86px;height:100%;"));
}

TEST_F(Edit, WrapperCornersAndBackground) {
  // Each of the first two settings removes declarations: unrounded drops the three radius forms,
  // and clNone drops background-color altogether. Colors hold red in the low byte, so the border
  // 0x0000FF is written #FF0000.
  E->SetRounded(false);
  E->SetBGColor(clNone);
  E->SetBorderColor(0x0000FF);
  EXPECT_EQ(E->RenderHTML(Context)->Params().GetValue("style"),
            "outline:none;border: 1px solid #FF0000;padding-top: 0px;padding-bottom: 2px;padding-left: 2px;"
            "padding-right: 0px;text-align:left;");
  // The cross of the clear button is drawn in the field's background.
  E->SetBGColor(0x00FF00);
  // The focus color applies while the field has the focus, and blur puts the background back.
  // 0xFFFF00 has no red, so it becomes #00FFFF, against #00FF00 for the background.
  E->SetFocusColor(0xFFFF00);
  EXPECT_TRUE(Has(Function("Render"), "  c.fillStyle = \"#00FF00\";\r  c.strokeStyle = \"#00FF00\";\r"));
  EXPECT_TRUE(Has(Function("Focus"), ".style.backgroundColor = \"#00FFFF\";"));
  EXPECT_TRUE(Has(Function("Blur"), ".style.backgroundColor = \"#00FF00\";"));
}

TEST_F(Edit, IconOfEveryButtonType) {
  // Three different bytes reveal a swap of channels: 0x123456 is blue 12, green 34, red 56, so the
  // scripts must say #563412.
  E->SetButtonColor(0x123456);
  const std::string Start =
      "function EDIT1Render(){\r  var cv = document.getElementById(\"EDIT1BtnCanvas\");\r"
      "  if (!cv || !cv.getContext) return;\r  var c = cv.getContext(\"2d\");\r  if (!c) return;\r";
  // The icons are outlines: the fill is transparent, so the c.fill() that follows a stroke adds
  // nothing visible. The refresh icon sets a solid fill later, for its arrowhead.
  const std::string Open = "  c.fillStyle = \"transparent\";\r  c.strokeStyle = \"#563412\";\r  c.lineWidth = 2;\r";
  struct TCase {
    TPEXEditButtonType Type;
    std::string Drawing;
  };
  // The refresh arc runs clockwise from angle 0 to 4.85, about 278 degrees, around (8,10) with
  // radius 5. It ends near (8.7,5), which is the middle of the arrowhead's back edge from (9,2.5)
  // to (9,7.5). Moving one of the two means moving the other.
  const TCase Cases[] = {
      {ebtBookmark, Open + "  c.lineJoin = \"round\";\r  c.beginPath();\r  c.moveTo(1,7);\r  c.lineTo(6,7);\r"
                           "  c.lineTo(8,2);\r  c.lineTo(10,7);\r  c.lineTo(14,7);\r  c.lineTo(11,11);\r"
                           "  c.lineTo(13,15);\r  c.lineTo(8,13);\r  c.lineTo(3,15);\r  c.lineTo(5,11);\r"
                           "  c.closePath();\r  c.stroke();\r  c.fill();\r"},
      {ebtSubmit, Open + "  c.lineJoin = \"miter\";\r  c.beginPath();\r  c.moveTo(2,8);\r  c.lineTo(13,8);\r"
                         "  c.closePath();\r  c.stroke();\r  c.beginPath();\r  c.moveTo(9,4);\r  c.lineTo(13,8);\r"
                         "  c.lineTo(9,12);\r  c.stroke();\r  c.fill();\r"},
      {ebtRefresh, Open + "  c.beginPath();\r  c.arc(8,10,5,0,4.85,false);\r  c.stroke();\r  c.fill();\r"
                          "  c.fillStyle = \"#563412\";\r  c.strokeStyle = \"#563412\";\r  c.lineWidth = 1;\r"
                          "  c.lineJoin = \"miter\";\r  c.beginPath();\r  c.moveTo(9,2.5);\r  c.lineTo(13,4.5);\r"
                          "  c.lineTo(9,7.5);\r  c.closePath();\r  c.stroke();\r  c.fill();\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(TPEXEditButtonTypeNames()[C.Type]);
    E->SetButtonType(C.Type);
    EXPECT_EQ(Function("Render"), Start + C.Drawing + "}\r");
    // Only the clear button hides itself and clears.
    EXPECT_EQ(Function("Keyup"), "function EDIT1Keyup(edt){\r}\r");
    EXPECT_FALSE(Has(Function("Click"), "e.value = \"\""));
    EXPECT_TRUE(Has(Render(), "<canvas onclick=\"return EDIT1Click('EDIT1')\" id=\"EDIT1BtnCanvas\""));
  }

  // A custom button is an image, or nothing without one.
  E->SetButtonType(ebtCustom);
  // The function stays with an empty body instead of disappearing, so a call to it from the page's
  // start code still finds it.
  EXPECT_EQ(Function("Render"), "function EDIT1Render(){\r}\r");
  EXPECT_FALSE(Has(Render(), "<canvas"));
  EXPECT_FALSE(Has(Render(), "<img"));
  E->SetButtonImageURL("img/go.png");
  // The expected text begins with the end of the input's start tag, which pins the image directly
  // behind the input.
  EXPECT_TRUE(Has(Render(), "\"><img src=\"img/go.png\" onclick=\"return EDIT1Click('EDIT1')\" "
                            "style=\"float:right;width:20px;height:20px;vertical-align:top;margin-top:1px;\">"));
  EXPECT_FALSE(Has(Render(), "<canvas"));
}

TEST_F(Edit, TapActionByAssignedEvents) {
  const std::string Head = "function EDIT1Click(edt){\r  e = document.getElementById(edt);\r  text = e.value;\r";
  const std::string Submit = "  return SubmitClick(\"EDIT1\", \"\", true, \"\");\r";
  const std::string Ajax = "processAjaxEvent('onClick', EDIT1IWCL,'EDIT1.DoOnAsyncButtonClick',true, null, true);";
  struct TCase {
    bool Lines, Server, Async;
    std::string Body;
  };
  // The script lines come first in every case that has them. After them an asynchronous event
  // wins: with all three set there is a callback and no submit. A submit event alone submits. The
  // field is cleared when neither event is assigned, even if script lines are present, as the
  // second case shows.
  const TCase Cases[] = {
      {false, false, false, ClearAction},
      {true, false, false, "a(text);\r\n\r" + ClearAction},
      {false, true, false, "\r" + Submit + "\r"},
      {true, true, false, "a(text);\r\n\r\r" + Submit + "\r"},
      {false, false, true, Ajax + "\r\r"},
      {true, true, true, "a(text);\r\n\r" + Ajax + "\r\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lines << C.Server << C.Async);
    // The same edit serves all cases, so the lines are emptied and both events are assigned anew,
    // to an empty one where the case has none.
    E->ButtonClick().Clear();
    if (C.Lines) E->ButtonClick().Add("a(text);");
    E->OnButtonClick = C.Server ? TNotifyEvent([](TObject*) {}) : TNotifyEvent();
    E->OnAsyncButtonClick = C.Async ? TIWAsyncEvent([](TObject*, TStringList&) {}) : TIWAsyncEvent();
    EXPECT_EQ(Function("Click"), Head + C.Body + "}\r");
  }
}

TEST_F(Edit, SubmitAndCallbackThroughTheRequestCycle) {
  std::vector<std::string> Fired;
  // The handler reads Text at the moment it runs, so the recorded string shows whether the posted
  // value had arrived by then.
  E->OnButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, E);
    Fired.push_back("submit " + E->Text());
  };
  E->OnAsyncButtonClick = [&](TObject* Sender, TStringList&) {
    EXPECT_EQ(Sender, E);
    Fired.push_back("async " + E->Text());
  };
  std::string Head, Body;
  // Rendering registers the callback that the second request names, so it has to come before the
  // requests.
  App.RenderPage(Head, Body);

  // The posted field text is the edit's Text before the event runs,
  // whatever value the submit carries.
  TRequestResult R = App.ExecuteSubmit({{std::string(formfield::Token), "t"},
                                        {std::string(formfield::Action), "EDIT1"},
                                        {std::string(formfield::ActionParam), "anything"},
                                        {std::string(formfield::Changed), "EDIT1,"},
                                        {"EDIT1", "typed"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  R = App.ExecuteCallBack({{std::string(formfield::Token), "t"},
                           {std::string(formfield::CallBack), "EDIT1.DoOnAsyncButtonClick"},
                           {std::string(formfield::Sender), "EDIT1"},
                           {"EDIT1", "again"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  // The second request lists no changed controls, yet its field value reached the edit as well:
  // the event saw "again" and not the "typed" left by the submit.
  EXPECT_EQ(Fired, (std::vector<std::string>{"submit typed", "async again"}));

  // Unassigned, the callback does nothing.
  E->OnAsyncButtonClick = nullptr;
  R = App.ExecuteCallBack({{std::string(formfield::CallBack), "EDIT1.DoOnAsyncButtonClick"}});
  EXPECT_EQ(R.Status, 200);
  // The count is still 2, so the request was answered without either handler running.
  EXPECT_EQ(Fired.size(), 2u);
}

TEST_F(Edit, NoTwoElementsOfThePageShareAnId) {
  auto* Other = new TIWLabel(Form);
  Other->SetName("Label1");
  Other->SetParent(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  // The list is exact and in page order, so a repeated id shows up as an extra entry. The label is
  // there to prove that a second control adds its own id.
  EXPECT_EQ(testtext::ElementIds(Body), (std::vector<std::string>{"SubmitForm", "EDIT1DIV", "EDIT1", "EDIT1BtnCanvas", "LABEL1"}));
  // The framework placed the wrapper; the input is named for the post.
  EXPECT_TRUE(Has(Body, "text-align:left;position:absolute;left:0px;top:0px;width:121px;height:21px;\" "
                        "id=\"EDIT1DIV\">"));
  // This variable is what the start code hooks focus and blur on, and what the tap's callback
  // passes along.
  EXPECT_TRUE(Has(Body, "var EDIT1IWCL = IW.control(\"EDIT1\");"));
}

TEST_F(Edit, AwkwardTextRoundTripsThroughThePageAndAnUpdate) {
  const std::string Text = "a \"quote\" <b>bold</b> & amp; back\\slash\r\nnext</script>]]>";
  E->SetText(Text);
  // In the value attribute: HTML-escaped, so that the page gives back the text.
  const std::string Page = Render();
  // Only characters with a meaning in HTML change. The ampersand is escaped although "amp;"
  // follows it, and the backslash and the line break pass as they are.
  const std::string Value =
      "value=\"a &quot;quote&quot; &lt;b&gt;bold&lt;/b&gt; &amp; amp; back\\slash\r\nnext&lt;/script&gt;]]&gt;\"";
  EXPECT_TRUE(Has(Page, Value)) << Page;
  // First and last match coincide, so the page has one closing script tag, its own, and the one in
  // the text added none.
  EXPECT_EQ(Page.find("</script>"), Page.rfind("</script>"));

  // Bound for the rest of the test, so that the scripts queued by RenderAsync can be read from
  // this application's callback response.
  TIWApplication::TBinding Bind(&App);
  std::unique_ptr<TIWXMLTag> Tag = E->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  const std::vector<std::string>& Scripts = App.CallBackResponse().Scripts();
  // One script for the contents and four for positions, as AsynchronousUpdate lists them. It is
  // fatal because the next check indexes the first.
  ASSERT_EQ(Scripts.size(), 5u);
  // In the update: a script string that reads back as the text.
  EXPECT_TRUE(Has(Scripts[0], "  el.value = \"a \\\"quote\\\" <b>bold<\\/b> & amp; back\\\\slash\\r\\nnext<\\/script>]]>\";\r"))
      << Scripts[0];
}

TEST_F(Edit, AsynchronousUpdate) {
  TIWApplication::TBinding Bind(&App);
  E->SetBounds(30, 40, 200, 26);
  E->SetText("x");
  std::unique_ptr<TIWXMLTag> Tag = E->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Tag(), "control");
  EXPECT_EQ(Tag->Params().GetValue("id"), "EDIT1");
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEEdit");
  EXPECT_EQ(Tag->Params().GetValue("left"), "30");
  const std::string Shown =
      "<![CDATA[var el = document.getElementById(\"EDIT1\");\rif (el){\r  el.value = \"x\";\r"
      "  el.style.width = \"166px\";\r  el.style.height = \"100%\";\r}\r"
      "var del = document.getElementById(\"EDIT1DIV\");\rif (del){\r  del.style.visibility = \"\";\r}\r"
      "var cel = document.getElementById(\"EDIT1BtnCanvas\");\rif (cel){\r  cel.style.visibility = \"\";\r}\r"
      "]]>";
  // The wrapper carries the edit's position, and the input stays at 0,0 inside it. The contents
  // script must stay first, since the checks below and in the test above read it by index 0.
  EXPECT_EQ(App.CallBackResponse().Scripts(),
            (std::vector<std::string>{Shown, "<![CDATA[document.getElementById(\"EDIT1DIV\").style.top = \"40px\";]]>",
                                      "<![CDATA[document.getElementById(\"EDIT1DIV\").style.left = \"30px\";]]>",
                                      "<![CDATA[document.getElementById(\"EDIT1\").style.top = \"0px\";]]>",
                                      "<![CDATA[document.getElementById(\"EDIT1\").style.left = \"0px\";]]>"}));

  // Invisible: wrapper and button hidden. Empty: the clear button hidden,
  // as the page's key handler would have it; other buttons shown.
  struct TCase {
    bool Visible;
    std::string Text;
    TPEXEditButtonType Type;
    // Wrapper and Button are values for the CSS visibility. An empty string removes the inline
    // setting, so the element shows again.
    const char* Wrapper;
    const char* Button;
  };
  for (const TCase& C : {TCase{false, "x", ebtDelete, "hidden", "hidden"},
                         TCase{true, "", ebtDelete, "", "hidden"},
                         TCase{true, "", ebtSubmit, "", ""},
                         TCase{false, "", ebtSubmit, "hidden", "hidden"}}) {
    // Scripts collect in the response. Without clearing, index 0 would still be the script of the
    // first update.
    App.CallBackResponse().Clear();
    E->SetVisible(C.Visible);
    E->SetText(C.Text);
    E->SetButtonType(C.Type);
    ASSERT_NE(E->RenderAsync(Context), nullptr);
    const std::string& S = App.CallBackResponse().Scripts()[0];
    EXPECT_TRUE(Has(S, std::string("  del.style.visibility = \"") + C.Wrapper + "\";\r")) << S;
    EXPECT_TRUE(Has(S, std::string("  cel.style.visibility = \"") + C.Button + "\";\r")) << S;
  }
}

TEST_F(Edit, Preview) {
  E->SetBounds(0, 0, 120, 24);
  E->SetBorderColor(0x0000FF);
  E->SetBGColor(0x00FF00);
  E->SetText("Hi");
  E->IWPaint();
  TCanvas& C = E->Canvas();
  // The corners are plain border color although Rounded is on by default, so the preview draws a
  // square frame. With bounds of 120 by 24 the last pixel is (119,23).
  EXPECT_EQ(C.Pixel(0, 0), TColor(0x0000FF));
  EXPECT_EQ(C.Pixel(119, 23), TColor(0x0000FF));
  EXPECT_EQ(C.Pixel(100, 12), TColor(0x00FF00));
  // The text starts 3 pixels in; no button is painted at the right.
  bool Ink = false;
  // The ranges stay inside the frame, so any pixel that is not background must come from the text.
  for (int X = 3; X < 20; ++X)
    for (int Y = 1; Y < 23; ++Y) Ink |= C.Pixel(X, Y) != TColor(0x00FF00);
  EXPECT_TRUE(Ink);
  // Stops at 118, because column 119 is the border.
  for (int X = 90; X < 119; ++X) EXPECT_EQ(C.Pixel(X, 12), TColor(0x00FF00)) << X;

  // No background color: the canvas shows through inside the border.
  TPEXIPhoneEdit Clear(Form);
  Clear.SetBounds(0, 0, 120, 24);
  Clear.SetBGColor(clNone);
  // Fills the canvas with a color the edit does not use. If the paint laid down a background of
  // its own, the pixel at (60,12) would lose it.
  Clear.Canvas().Brush().Color = 0x00FFFF;
  Clear.Canvas().FillRect(Rect(0, 0, 120, 24));
  Clear.IWPaint();
  EXPECT_EQ(Clear.Canvas().Pixel(60, 12), TColor(0x00FFFF));
  EXPECT_EQ(Clear.Canvas().Pixel(0, 12), TColor(0x4C4C4C));
}
