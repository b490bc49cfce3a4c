// The on/off switch: its own button type beside the push button's, the
// posted-state table, forced colors, the exact page text (toggling handler,
// changed-controls registration, hidden field, disabled output, which
// snippet wins), Submit and callbacks through the request cycle, the
// update of visibility and state, and the design-time preview.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoButton.h"
#include "controls/ZUDErozoOnOffButton.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestPaint.h"
#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

using SwitchType = ZUDErozoOnOffButton::TPEXButtonType;

// App comes first because the form, the switch and the context are built from it, directly or
// through the form. The second argument of App, "t", is the token the requests below post.
class Switch : public ::testing::Test {
 protected:
  Switch() : Form(new TIWAppForm(&App)), S(new TPEXIPhoneOnOffButton(Form)), Context(&App, Page) {
    S->SetName("Switch1");
    S->SetParent(Form);
    App.SetActiveForm(Form);
  }

  // For tests that need the tag itself, mostly to reach the hidden field, which Render drops along
  // with the tag.
  std::unique_ptr<TIWHTMLTag> RenderTag() { return S->RenderHTML(Context); }

  // The wrapper DIV has no parameters and two contents, the text and the hidden field. Only the
  // text is returned, and the tag is gone after the call.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Params().Count(), 0);
    EXPECT_EQ(Tag->Contents().Count(), 2);
    return LeadingText(*Tag);
  }

  // Built from the font under test, so the expected text shows which font was used and where it
  // stands. The size is added as a line of its own after the font's text.
  std::string FontText(const TIWFont& F) const {
    return F.FontToStringStyle(&App.Browser(), nullptr) + "\r font-size: " + std::to_string(F.Size()) + "px;\r";
  }

  // The callback line ends without a line break, so the closing brace of the handler follows it
  // directly in the expected texts.
  std::string Ajax() const {
    return "processAjaxEvent('onClick', " + S->HTMLControlImplementation().GetIWCLName() +
           ",'SWITCH1.DoOnAsyncButtonClick',true, null, true);";
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneOnOffButton* S;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// The handler up to the developer's lines.
const std::string Toggle =
    "<script>\rfunction SWITCH1btClick(e,ctrl,touch){\r"
    "  if (!containsName(\"SWITCH1\")) {\r \t window.ChangedControls += \"SWITCH1,\";\r}\r"
    "\tctrl.className = (ctrl.className == \"switch unchecked\") ? \"switch checked\" : \"switch unchecked\";\r"
    " var cbstate = FindElem(\"SWITCH1_INPUT\").value;\r"
    " if (cbstate == \"true\")\r   cbstate = \"false\";\r else\r   cbstate = \"true\";\r"
    " FindElem(\"SWITCH1_INPUT\").value = cbstate;\r";

// Passes cbstate, which Toggle has already flipped, so the server receives the new state and not
// the one the page was rendered with. The line is valid only after the Toggle text that declares
// the variable.
const std::string Submit = "  return SubmitClick(\"SWITCH1\", cbstate, true, \"\");\r";

}  // namespace

TEST_F(Switch, ConstructorDefaults) {
  EXPECT_EQ(S->ButtonState(), bsOff);
  EXPECT_EQ(S->ButtonType(), ZUDErozoOnOffButton::btDefault);
  EXPECT_EQ(S->OffCaption(), "OFF");
  EXPECT_EQ(S->OnCaption(), "ON");
  EXPECT_EQ(S->Width(), 70);
  EXPECT_EQ(S->Height(), 30);
  EXPECT_TRUE(S->Enabled());
  // Holds a reference, which is fine here because the fonts belong to S and outlive the loop.
  struct TFontCase {
    const TIWFont& Font;
    TIWColor Color;
  };
  // In hexadecimal the first two colors are the grays 0xB2B2B2 and 0x666666; the on side is white.
  for (const TFontCase& C : {TFontCase{S->DisabledFont(), 11711154}, TFontCase{S->OffFont(), 6710886},
                             TFontCase{S->OnFont(), 0xFFFFFF}}) {
    EXPECT_EQ(C.Font.Color(), C.Color);
    EXPECT_EQ(C.Font.Size(), 16);
    EXPECT_EQ(C.Font.Style(), TFontStyles(fsBold));
  }
  EXPECT_TRUE(S->ScriptEvents().Click().IsEmpty());
  // The page text depends on which events are assigned, so both have to start out empty.
  EXPECT_FALSE(S->OnButtonClick);
  EXPECT_FALSE(S->OnAsyncButtonClick);
}

TEST_F(Switch, OwnButtonTypeBesideThePushButtons) {
  // The two enumerations of one name keep apart: the push button's values
  // stay what they were, the switch's are its own.
  static_assert(!std::is_same_v<SwitchType, tapkit::TPEXButtonType>);
  // The type and its values can be reached through the control class as well, which keeps code
  // that only names the control working.
  static_assert(std::is_same_v<TPEXIPhoneOnOffButton::TPEXButtonType, SwitchType>);
  static_assert(TPEXIPhoneOnOffButton::btSystem == ZUDErozoOnOffButton::btSystem);
  TPEXIPhoneButton Button(Form);
  Button.SetButtonType(btBack);
  EXPECT_EQ(Button.ButtonType(), tapkit::btBack);

  const TClass& C = TPEXIPhoneOnOffButton::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  // The order is part of the check, and it is not alphabetical as a whole: the three fonts and
  // ScriptEvents follow the captions.
  EXPECT_EQ(Own, (std::vector<std::string>{"Appearance", "ButtonState", "ButtonType", "Enabled", "OffCaption",
                                            "OnCaption", "DisabledFont", "OffFont", "OnFont", "ScriptEvents"}));
  EXPECT_EQ(C.FindProperty("ButtonType")->Names, (std::vector<std::string>{"btCustom", "btDefault", "btSystem"}));
  EXPECT_EQ(C.FindProperty("ButtonType")->Default, TPropValue(int64_t{ZUDErozoOnOffButton::btDefault}));
  EXPECT_EQ(C.FindProperty("ButtonState")->Names, (std::vector<std::string>{"bsOff", "bsOn"}));
  EXPECT_EQ(C.FindProperty("ButtonState")->Default, TPropValue(int64_t{bsOff}));
  EXPECT_EQ(C.FindProperty("Enabled")->Default, TPropValue(true));

  // A form file round trip by class name keeps the switch's own values.
  S->SetButtonType(ZUDErozoOnOffButton::btSystem);
  S->SetState(bsOn);
  S->SetOnCaption("I");
  // The three values written all differ from the constructor's (btDefault, bsOff, "ON"), so
  // reading them back cannot succeed by leaving the new object at its defaults.
  const std::string Json = WriteComponentsToJSON(*Form);
  EXPECT_TRUE(Has(Json, "\"btSystem\"")) << Json;
  EXPECT_TRUE(Has(Json, "\"bsOn\"")) << Json;
  // A separate form without an owner, so the switch found in it can only come from the JSON text.
  TIWAppForm Copy(nullptr);
  ReadComponentsFromJSON(Copy, Json);
  auto* Read = dynamic_cast<TPEXIPhoneOnOffButton*>(Copy.FindComponent("Switch1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->ButtonType(), ZUDErozoOnOffButton::btSystem);
  EXPECT_EQ(Read->ButtonState(), bsOn);
  EXPECT_EQ(Read->OnCaption(), "I");
}

TEST_F(Switch, SetValueTakesExactlyTrueAndFalse) {
  struct TCase {
    const char* Value;
    TPEXButtonState FromOff, FromOn;
  };
  // Each text is tried from both states, since one start alone cannot tell an ignored text from
  // one that sets that state. "TRUE" leaves off at off and on at on, so it is ignored, while
  // "false" turns on into off. Case, blanks and line ends all count.
  const TCase Cases[] = {
      {"true", bsOn, bsOn},     {"false", bsOff, bsOff},  {"TRUE", bsOff, bsOn},   {"True", bsOff, bsOn},
      {"FALSE", bsOff, bsOn},   {"", bsOff, bsOn},        {"1", bsOff, bsOn},      {"0", bsOff, bsOn},
      {"on", bsOff, bsOn},      {" true", bsOff, bsOn},   {"false\r\n", bsOff, bsOn},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    S->SetState(bsOff);
    S->SetValue(C.Value);
    EXPECT_EQ(S->ButtonState(), C.FromOff);
    S->SetState(bsOn);
    S->SetValue(C.Value);
    EXPECT_EQ(S->ButtonState(), C.FromOn);
  }
  // A text it does not know is ignored, not refused: the request goes on.
  Render();
  S->SetState(bsOff);
  // The same rule seen through a whole request: "yes" is posted for a changed control, the answer
  // is still 200 and the state remains off.
  TRequestResult R = App.ExecuteSubmit({{std::string(formfield::Token), "t"},
                                        {std::string(formfield::Changed), "SWITCH1"},
                                        {"SWITCH1", "yes"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  EXPECT_EQ(S->ButtonState(), bsOff);
}

TEST_F(Switch, EnabledPageText) {
  S->ScriptEvents().Click().Add("log(1);");
  S->OnAsyncButtonClick = [](TObject*, TStringList&) {};
  // On is not the default, so the "switch checked" class and the "true" in the hidden field must
  // come from the state set here.
  S->SetState(bsOn);
  std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
  ASSERT_EQ(Tag->Contents().Count(), 2);
  // T refers to text held by Tag. Tag is replaced further down when the off state is rendered, so
  // T and Input may only be used before that.
  const std::string& T = *Tag->Contents().TextAt(0);
  // The rules for .switch.checked and .switch.unchecked carry one class more than the general ones
  // and so override their transform. That is why the handler only has to swap the class name to
  // move the thumb and both sides. The plain .off rule starts at -54px, but a checked switch shows
  // it at 6px.
  EXPECT_EQ(T,
            Toggle + "log(1);\r\n" + Ajax() +
                "}\r</script>\r"
                "<style>\r"
                "#SWITCH1 {\r    outline: none;\r\t}\r"
                "#SWITCH1\t.switch {\r"
                "\tdisplay: -webkit-box;\r\t-webkit-box-orient: horizontal;\r\t-webkit-box-pack: justify;\r"
                "\t-webkit-box-sizing: border-box;\r\t-webkit-tap-highlight-color: transparent;\r\twidth: 94px;\r"
                "\toverflow: hidden;\r\t-webkit-border-radius: 4px;\r\ttext-align: center;\r\tline-height: 28px;\r"
                "\tcursor: pointer;\r\t-webkit-user-select: none;\r\tposition: absolute;\r\tright: 10px;\r"
                "\ttop: 7px;\r}\r"
                "#SWITCH1\t.switch .thumb {\r"
                "\t-webkit-border-radius: 4px;\r\tposition: relative;\r\tz-index: 3;\r\tborder: solid 1px #919191;\r"
                "\t-webkit-transition: all 0.125s  ease-in-out;\r\t-webkit-transform: translate3d(0px,0px, 0px);\r"
                "\t-webkit-box-shadow: 1px 0px 1px #9E9E9E;\r}\r"
                "#SWITCH1\t.switch .thumb span {\r"
                "\tdisplay: block;\r\t-webkit-box-sizing: border-box;\r\theight: 25px;\r\twidth: 38px;\r"
                "\tborder-top: solid 1px #EFEFEF;\r\t-webkit-border-radius: 4px;\r"
                "\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(#CECECE), to(#FBFBFB));\r"
                "\tposition: relative;\r}\r"
                "#SWITCH1\t.switch .on {\r"
                "\tbackground-image: -webkit-gradient(linear, left top, left bottom,\r\t\tfrom(#295AB2),\r"
                "\t\tto(#76ADFC));\r"
                "\twidth: 54px;\r\tpadding-right: 4px;\r\tborder: solid 1px #093889;\r"
                "\t-webkit-border-top-left-radius: 4px;\r\t-webkit-border-bottom-left-radius: 4px;\r"
                "\tmargin-right: -6px;\r\theight: 25px;\r\t-webkit-transition: all 0.125s  ease-in-out;\r"
                "\tposition: relative;\r\t-webkit-transform: translate3d(0px,0px, 0px);\r" +
                FontText(S->OnFont()) +
                "}\r"
                "#SWITCH1\t.switch .off {\r"
                "\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(#B5B5B5), "
                "color-stop(0.50, #FFFFFF));\r"
                "\twidth: 54px;\r\tpadding-left: 4px;\r\tborder: solid 1px #A1A1A1;\r"
                "\t-webkit-border-top-right-radius: 4px;\r\t-webkit-border-bottom-right-radius: 4px;\r"
                "\tmargin-left: -6px;\r\theight: 25px;\r\t-webkit-transition: all 0.125s  ease-in-out;\r"
                "\tposition: relative;\r\t-webkit-transform: translate3d(-54px,0px, 0px);\r" +
                FontText(S->OffFont()) +
                "\tborder-top: 1px solid #7D7D7D;\r}\r"
                "#SWITCH1\t.switch.unchecked .thumb {\r\t-webkit-transform: translate3d(-54px,0px, 0px);\r}\r"
                "#SWITCH1\t.switch.checked .thumb {\r\t-webkit-transform: translate3d(0px,0px, 0px);\r}\r"
                "#SWITCH1\t.switch.unchecked .on {\r\t-webkit-transform: translate3d(-60px,0px, 0px);\r}\r"
                "#SWITCH1\t.switch.checked .on {\r\t-webkit-transform: translate3d(0px,0px, 0px);\r}\r"
                "#SWITCH1\t.switch.unchecked .off {\r\t-webkit-transform: translate3d(-54px,0px, 0px);\r}\r"
                "#SWITCH1\t.switch.checked .off {\r\t-webkit-transform: translate3d(6px,0px, 0px);\r}\r"
                "</style>\r"
                " <div onclick=\"SWITCH1btClick(event,this,false);\" class=\"switch checked\">\r"
                "   <div class=\"on\">ON</div>\r"
                "   <div class=\"thumb\"><span></span></div>\r"
                "   <div class=\"off\">OFF</div>\r"
                " </div>\r");

  // The hidden field follows the text, its parameters in this order.
  const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
  ASSERT_NE(Input, nullptr);
  EXPECT_EQ(Input->Tag(), "INPUT");
  // NAME is the key under which the browser posts the value, and it matches the "SWITCH1" field in
  // the request tests. The script finds the field by ID, which needs the suffix because the style
  // rules address #SWITCH1 as the element around the switch.
  EXPECT_EQ(Input->Params().Items(), (std::vector<std::pair<std::string, std::string>>{
                                         {"TYPE", "hidden"}, {"NAME", "SWITCH1"}, {"ID", "SWITCH1_INPUT"},
                                         {"VALUE", "true"}}));
  // The callback is registered by the rendering; no request has run yet.
  EXPECT_TRUE(App.HasCallBack("SWITCH1.DoOnAsyncButtonClick"));

  S->SetState(bsOff);
  Tag = RenderTag();
  EXPECT_TRUE(Has(*Tag->Contents().TextAt(0), " <div onclick=\"SWITCH1btClick(event,this,false);\" "
                                              "class=\"switch unchecked\">\r"));
  EXPECT_EQ(Tag->Contents().TagAt(1)->Params().GetValue("VALUE"), "false");
}

TEST_F(Switch, HandlerBodyByAssignedEvents) {
  struct TCase {
    bool Lines, Server, Async;
    std::string Tail;  // after the value flip
  };
  // Lines of the developer end in \r\n, generated ones in \r, and the two must not be evened out.
  // Both rows with the callback also have the server event assigned, to show which of the two is
  // written.
  const TCase Cases[] = {
      // The toggle and the hidden field are written even with nothing assigned.
      {false, false, false, "}\r</script>\r"},
      {true, false, false, "a();\r\nb();\r\n}\r</script>\r"},
      {false, true, false, Submit + "}\r</script>\r"},
      // Developer lines run before the submit.
      {true, true, false, "a();\r\nb();\r\n" + Submit + "}\r</script>\r"},
      // Both assigned: the page calls back and does not submit.
      {false, true, true, Ajax() + "}\r</script>\r"},
      {true, true, true, "a();\r\nb();\r\n" + Ajax() + "}\r</script>\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lines << C.Server << C.Async);
    // The same switch serves all rows, so the lines of the previous row have to go first.
    S->ScriptEvents().Click().Clear();
    if (C.Lines) {
      S->ScriptEvents().Click().Add("a();");
      S->ScriptEvents().Click().Add("b();");
    }
    // An empty function object stands for an unassigned event, which also clears what the previous
    // row left.
    S->OnButtonClick = C.Server ? TNotifyEvent([](TObject*) {}) : TNotifyEvent();
    S->OnAsyncButtonClick = C.Async ? TIWAsyncEvent([](TObject*, TStringList&) {}) : TIWAsyncEvent();
    const std::string T = Render();
    // Matches from the very start up to the style block, so nothing may stand between the value
    // flip, the tail and the end of the script.
    EXPECT_EQ(T.rfind(Toggle + C.Tail + "<style>\r", 0), 0u) << T;
    EXPECT_EQ(Has(T, "SubmitClick"), C.Server && !C.Async);
    // Rendering itself does not flip anything: the class stays unchecked through all rows.
    EXPECT_TRUE(Has(T, " <div onclick=\"SWITCH1btClick(event,this,false);\" class=\"switch unchecked\">\r"));
  }
}

TEST_F(Switch, DisabledHasNoHandlerAndUsesDisabledColorsAndFont) {
  S->ScriptEvents().Click().Add("a();");
  S->OnButtonClick = [](TObject*) {};
  S->OnAsyncButtonClick = [](TObject*, TStringList&) {};
  // The system type would replace OnBGColor when an enabled switch is rendered. Together with the
  // odd value set next it shows that a disabled one leaves the appearance alone.
  S->SetButtonType(ZUDErozoOnOffButton::btSystem);
  S->Appearance().SetOnBGColor(0x123456);
  S->SetState(bsOn);
  S->SetEnabled(false);
  std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
  const std::string& T = *Tag->Contents().TextAt(0);
  // With no script, the text begins directly with the style block.
  EXPECT_EQ(T.rfind("<style>\r#SWITCH1 {\r", 0), 0u);
  EXPECT_FALSE(Has(T, "<script"));
  EXPECT_FALSE(Has(T, "onclick"));
  // The two blanks are as emitted: the place of the onclick attribute is simply left empty.
  EXPECT_TRUE(Has(T, "</style>\r <div  class=\"switch checked\">\r"));
  // Both sides take the disabled colors; the off side's top border too.
  EXPECT_TRUE(Has(T, "-webkit-gradient(linear, left top, left bottom,\r\t\tfrom(#D0D0D0),\r\t\tto(#FFFFFF));\r"
                     "\twidth: 54px;\r\tpadding-right: 4px;\r\tborder: solid 1px #B8B8B8;\r"));
  EXPECT_TRUE(Has(T, "from(#D0D0D0), color-stop(0.50, #FFFFFF));\r\twidth: 54px;\r\tpadding-left: 4px;\r"
                     "\tborder: solid 1px #B8B8B8;\r"));
  EXPECT_TRUE(Has(T, "\tborder-top: 1px solid #B8B8B8;\r"));
  // The disabled font replaces both the on font and the off font, whichever state is shown.
  EXPECT_TRUE(Has(T, "translate3d(0px,0px, 0px);\r" + FontText(S->DisabledFont()) + "}\r#SWITCH1\t.switch .off"));
  EXPECT_TRUE(Has(T, "translate3d(-54px,0px, 0px);\r" + FontText(S->DisabledFont()) + "\tborder-top:"));
  // Nothing is forced while disabled.
  EXPECT_EQ(S->Appearance().OnBGColor(), 0x123456);
  // The state still travels, and the callback is there all the same.
  EXPECT_EQ(Tag->Contents().TagAt(1)->Params().GetValue("VALUE"), "true");
  EXPECT_TRUE(App.HasCallBack("SWITCH1.DoOnAsyncButtonClick"));
}

TEST_F(Switch, ForcedColorsStayInTheAppearance) {
  // The fields follow the order of the setters below, so Custom with 1 to 11 lists just what those
  // calls store.
  struct TExpect {
    TIWColor OffBG, OffBGTo, OffBorder, OffBorderTop, OnBG, OnBGTo, OnBorder, ThumbBG, ThumbBGTo, ThumbBorder,
        ThumbBorderTop;
  };
  // For example 11908533 is 0xB5B5B5, and 11688489 is 0xB25A29, which the page shows as #295AB2
  // because red is the lowest byte.
  const TExpect Standard{11908533, 16777215, 10592673, 8224125, 11688489, 16559478,
                         8992777,  13553358, 16514043, 9539985, 15724527};
  // The system type differs from the standard colors on the on side only: 24551 is 0x005FE7 and
  // appears as #E75F00 in the rule.
  TExpect System = Standard;
  System.OnBG = 24551;
  System.OnBGTo = 1219839;
  System.OnBorder = 29144;
  const TExpect Custom{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  struct TCase {
    SwitchType Type;
    TExpect After;
    const char* OnRule;  // the on side's colors as emitted
  };
  // For the custom type the small numbers can be followed into the page: 5 is 0x000005 and comes
  // out as #050000.
  const TCase Cases[] = {
      {ZUDErozoOnOffButton::btDefault, Standard,
       "from(#295AB2),\r\t\tto(#76ADFC));\r\twidth: 54px;\r\tpadding-right: 4px;\r\tborder: solid 1px #093889;\r"},
      {ZUDErozoOnOffButton::btSystem, System,
       "from(#E75F00),\r\t\tto(#FF9C12));\r\twidth: 54px;\r\tpadding-right: 4px;\r\tborder: solid 1px #D87100;\r"},
      {ZUDErozoOnOffButton::btCustom, Custom,
       "from(#050000),\r\t\tto(#060000));\r\twidth: 54px;\r\tpadding-right: 4px;\r\tborder: solid 1px #070000;\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Type);
    TIPhoneOnOffButtonAppearance& A = S->Appearance();
    // Set anew for each type, since the forced colors of the case before are still stored in the
    // appearance. The numbers are all different, so two colors mixed up would show.
    A.SetOffBGColor(1);
    A.SetOffBGColorTo(2);
    A.SetOffBorderColor(3);
    A.SetOffBorderTopColor(4);
    A.SetOnBGColor(5);
    A.SetOnBGColorTo(6);
    A.SetOnBorderColor(7);
    A.SetThumbBGColor(8);
    A.SetThumbBGColorTo(9);
    A.SetThumbBorderColor(10);
    A.SetThumbBorderTopColor(11);
    A.SetDisabledBGColor(12);
    A.SetDisabledBGColorTo(13);
    A.SetDisabledBorderColor(14);
    S->SetButtonType(C.Type);
    // The colors are read only after this call, because rendering is what forces them; setting the
    // type alone does not.
    const std::string T = Render();
    const TExpect& E = C.After;
    EXPECT_EQ(A.OffBGColor(), E.OffBG);
    EXPECT_EQ(A.OffBGColorTo(), E.OffBGTo);
    EXPECT_EQ(A.OffBorderColor(), E.OffBorder);
    EXPECT_EQ(A.OffBorderTopColor(), E.OffBorderTop);
    EXPECT_EQ(A.OnBGColor(), E.OnBG);
    EXPECT_EQ(A.OnBGColorTo(), E.OnBGTo);
    EXPECT_EQ(A.OnBorderColor(), E.OnBorder);
    EXPECT_EQ(A.ThumbBGColor(), E.ThumbBG);
    EXPECT_EQ(A.ThumbBGColorTo(), E.ThumbBGTo);
    EXPECT_EQ(A.ThumbBorderColor(), E.ThumbBorder);
    EXPECT_EQ(A.ThumbBorderTopColor(), E.ThumbBorderTop);
    // The disabled colors are never forced.
    EXPECT_EQ(A.DisabledBGColor(), 12);
    EXPECT_EQ(A.DisabledBGColorTo(), 13);
    EXPECT_EQ(A.DisabledBorderColor(), 14);
    EXPECT_TRUE(Has(T, C.OnRule)) << T;
  }
}

TEST_F(Switch, SubmitFiresTheServerEventWithTheStatePostedBeforeIt) {
  // Without a handler the call must return quietly, as a submit may reach a switch nobody listens
  // to.
  S->Submit("true");  // unassigned: nothing happens
  std::vector<TPEXButtonState> Seen;
  TObject* Sender = nullptr;
  S->OnButtonClick = [&](TObject* X) {
    Sender = X;
    Seen.push_back(S->ButtonState());
  };
  // Submit itself does not read the value: the state is SetValue's.
  S->Submit("true");
  S->Submit("anything");
  // Both entries are off although "true" was passed, so the argument has no influence on the state
  // the handler sees.
  EXPECT_EQ(Seen, (std::vector<TPEXButtonState>{bsOff, bsOff}));
  EXPECT_EQ(Sender, S);

  Render();
  // Drops the two entries of the direct calls so that only the requests are counted.
  Seen.clear();
  for (const char* Posted : {"true", "false"}) {
    // The changed list has the trailing comma the page script writes. The value is posted twice,
    // as the field and as the action parameter; the state comes from the field and is set before
    // the event fires, so Seen reads on, then off.
    TRequestResult R = App.ExecuteSubmit({{std::string(formfield::Token), "t"},
                                          {std::string(formfield::Changed), "SWITCH1,"},
                                          {"SWITCH1", Posted},
                                          {std::string(formfield::Action), "SWITCH1"},
                                          {std::string(formfield::ActionParam), Posted}});
    EXPECT_EQ(R.Status, 200) << R.Message;
  }
  EXPECT_EQ(Seen, (std::vector<TPEXButtonState>{bsOn, bsOff}));
  // The state of the last request stays in the control and shows in the next page.
  EXPECT_TRUE(Has(Render(), "class=\"switch unchecked\">\r"));
}

TEST_F(Switch, AsyncCallBackSeesThePostedStateAndSendsTheHandlersState) {
  Render();
  // The switch's value has to stay the last entry, because the second request and the handler
  // reach it through Fields.back().
  TFormFields Fields{{std::string(formfield::CallBack), "SWITCH1.DoOnAsyncButtonClick"},
                     {std::string(formfield::Token), "t"},
                     {std::string(formfield::Sender), "SWITCH1"},
                     {std::string(formfield::Changed), "SWITCH1,"},
                     {"SWITCH1", "true"}};
  // Unassigned: the value is applied, the callback does nothing, and the
  // state taken from the page is not sent back.
  TRequestResult R = App.ExecuteCallBack(Fields);
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(S->ButtonState(), bsOn);
  EXPECT_EQ(R.Body.find("<control"), std::string::npos) << R.Body;

  std::vector<TPEXButtonState> Seen;
  S->OnAsyncButtonClick = [&](TObject* X, TStringList& Params) {
    EXPECT_EQ(X, S);
    // Fields is captured by reference, so this compares with the value at the time of the call,
    // "false", and shows that the handler gets the posted fields.
    EXPECT_EQ(Params.Values("SWITCH1"), Fields.back().second);
    Seen.push_back(S->ButtonState());
    // Gives the response something to report; in the first callback nothing was changed by a
    // handler and no control element was sent.
    S->SetVisible(false);
  };
  Fields.back().second = "false";
  R = App.ExecuteCallBack(Fields);
  EXPECT_EQ(Seen, (std::vector<TPEXButtonState>{bsOff}));
  // The type attribute is the class name in capitals, not the name of the control.
  EXPECT_TRUE(Has(R.Body, "<control id=\"SWITCH1\" type=\"TPEXIPHONEONOFFBUTTON\"")) << R.Body;
  EXPECT_TRUE(Has(R.Body, "document.getElementById(\"SWITCH1\").style.visibility = \"hidden\";")) << R.Body;
  // The state the handler leaves travels; captions and colors do not.
  EXPECT_TRUE(Has(R.Body, "box.className = \"switch unchecked\";")) << R.Body;
  EXPECT_FALSE(Has(R.Body, "changed")) << R.Body;
}

TEST_F(Switch, RenderAsyncQueuesTheVisibilityAndTheServersState) {
  // Needs a name: a temporary would be gone at the end of this statement, while the binding has to
  // last until the test ends.
  TIWApplication::TBinding Bind(&App);
  // This caption must not turn up in the script, which the exact comparison below ensures.
  S->SetOnCaption("changed");
  for (bool Visible : {true, false}) {
    // Scripts pile up in the response, so without clearing, the second pass would find two instead
    // of one.
    App.CallBackResponse().Clear();
    S->SetVisible(Visible);
    S->SetState(Visible ? bsOn : bsOff);
    std::unique_ptr<TIWXMLTag> Tag = S->RenderAsync(Context);
    ASSERT_NE(Tag, nullptr);
    EXPECT_EQ(Tag->Tag(), "control");
    EXPECT_EQ(Tag->Params().GetValue("id"), "SWITCH1");
    EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEONOFFBUTTON");
    ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
    const std::string State = Visible ? "checked" : "unchecked";
    // One script carries both parts. A visible switch gets an empty visibility, which lifts the
    // "hidden" set earlier. The class and the hidden field are written together, since the click
    // handler flips each on its own and they would drift apart if only one were updated.
    EXPECT_EQ(App.CallBackResponse().Scripts()[0],
              std::string("<![CDATA[document.getElementById(\"SWITCH1\").style.visibility = ") +
                  (Visible ? "\"\";" : "\"hidden\";") +
                  "\rvar sw = document.getElementById(\"SWITCH1\");\rif (sw){\r"
                  "  var box = sw.getElementsByClassName(\"switch\")[0];\r  if (box) box.className = \"switch " +
                  State + "\";\r}\rvar swv = document.getElementById(\"SWITCH1_INPUT\");\rif (swv){\r  swv.value = \"" +
                  (Visible ? "true" : "false") + "\";\r}\r]]>");
  }
}

TEST_F(Switch, CaptionsGoIntoThePageAsMarkup) {
  S->SetOnCaption("<b>I</b>");
  S->SetOffCaption("&#9675;");
  const std::string T = Render();
  EXPECT_TRUE(Has(T, "   <div class=\"on\"><b>I</b></div>\r   <div class=\"thumb\"><span></span></div>\r"
                     "   <div class=\"off\">&#9675;</div>\r </div>\r"));
  // On the page an empty caption stays empty; the fallback to the plain word belongs to the
  // preview only.
  S->SetOnCaption("");
  EXPECT_TRUE(Has(Render(), "   <div class=\"on\"></div>\r"));
}

TEST_F(Switch, TwoSwitchesOnOnePageKeepApart) {
  auto* Other = new TPEXIPhoneOnOffButton(Form);
  Other->SetName("Switch2");
  Other->SetParent(Form);
  for (TPEXIPhoneOnOffButton* X : {S, Other}) {
    X->ScriptEvents().Click().Add("go();");
    X->OnAsyncButtonClick = [](TObject*, TStringList&) {};
  }
  const std::string First = Render();
  std::unique_ptr<TIWHTMLTag> Tag = Other->RenderHTML(Context);
  // A copy, because the names in it are replaced below.
  std::string Second = *Tag->Contents().TextAt(0);
  // Makes sure the two texts differ before the replacement, otherwise the equality further down
  // would prove nothing.
  ASSERT_NE(First, Second);
  // Ends because the inserted text does not contain the one searched for. Once the names are
  // replaced the texts must be equal, so every difference between two switches with the same
  // settings comes from the name.
  for (size_t P; (P = Second.find("SWITCH2")) != std::string::npos;) Second.replace(P, 7, "SWITCH1");
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Tag->Contents().TagAt(1)->Params().GetValue("ID"), "SWITCH2_INPUT");
  EXPECT_TRUE(App.HasCallBack("SWITCH2.DoOnAsyncButtonClick"));
}

// ---------------------------------------------------------------------------
// Design-time preview

namespace {

using testpaint::GradientRows;

// Has no application and no form: the preview must paint with nothing but an owner in design mode.
// Owner is declared before S because the switch is created with it.
class SwitchPreview : public ::testing::Test {
 protected:
  SwitchPreview() : S(new TPEXIPhoneOnOffButton(&Owner)) { Owner.SetDesigning(true); }

  // Paints, checks every pixel outside the box of Text against the
  // gradient, and returns how many inside show the font color.
  int CheckPaint(TColor From, TColor To, const std::string& Text, TColor FontColor) {
    // Paints on each call, so changes made to the control before the call are included and the
    // canvas keeps that picture for checks afterwards.
    S->IWPaint();
    TCanvas& C = S->Canvas();
    EXPECT_EQ(C.Width(), S->Width());
    EXPECT_EQ(C.Height(), S->Height());
    // One expected color per row, so a pixel outside the text depends on its row only.
    const std::vector<TColor> Rows = GradientRows(From, To, S->Height());
    const int W = C.TextWidth(Text), H = C.TextHeight(Text);
    // Uses the same truncating halves as the centered text; at the default size the center is 35,
    // 15.
    const TRect Box = Bounds(S->Width() / 2 - W / 2, S->Height() / 2 - H / 2, W, H);
    int Ink = 0;
    for (int Y = 0; Y < C.Height(); ++Y)
      for (int X = 0; X < C.Width(); ++X) {
        const TColor P = C.Pixel(X, Y);
        // Inside the box only pixels in the exact font color count, and the background between the
        // glyphs is not compared. Outside it, each wrong pixel is reported and the scan goes on.
        if (Box.Contains({X, Y}))
          Ink += P == FontColor;
        else if (P != Rows[static_cast<size_t>(Y)])
          ADD_FAILURE() << "pixel " << X << "," << Y << " outside the text box";
      }
    return Ink;
  }

  // Reads the canvas row by row as it stands and does not paint, so IWPaint has to run first.
  std::vector<TColor> Pixels() {
    TCanvas& C = S->Canvas();
    std::vector<TColor> P;
    for (int Y = 0; Y < C.Height(); ++Y)
      for (int X = 0; X < C.Width(); ++X) P.push_back(C.Pixel(X, Y));
    return P;
  }

  TComponent Owner{nullptr};
  TPEXIPhoneOnOffButton* S;
};

}  // namespace

TEST_F(SwitchPreview, GradientAndWordByState) {
  const TIPhoneOnOffButtonAppearance& A = S->Appearance();
  EXPECT_GT(CheckPaint(A.OffBGColor(), A.OffBGColorTo(), "OFF", S->OffFont().Color()), 10);
  EXPECT_EQ(S->Canvas().Font().Color, 6710886);
  EXPECT_EQ(S->Canvas().Font().Size, 16);
  EXPECT_EQ(S->Canvas().Font().Style, TFontStyles(fsBold));
  // 80 bands over 30 rows: row 0 keeps band 1, one step from OffBGColor (#B5B5B5).
  EXPECT_EQ(S->Canvas().Pixel(0, 0), 0xB6B6B6);

  S->SetState(bsOn);
  EXPECT_GT(CheckPaint(A.OnBGColor(), A.OnBGColorTo(), "ON", S->OnFont().Color()), 10);
  // Band 1 of 80 moves each channel by about one: blue goes from 0xB2 towards 0xFC, and 74 / 80
  // rounds to 1, giving 0xB3.
  EXPECT_EQ(S->Canvas().Pixel(3, 0), 0xB35B2A);  // one step from OnBGColor, $00B25A29

  S->SetEnabled(false);
  // Being disabled changes the colors and the font but not the word, which still follows the
  // state.
  EXPECT_GT(CheckPaint(A.DisabledBGColor(), A.DisabledBGColorTo(), "ON", S->DisabledFont().Color()), 10);
  EXPECT_EQ(S->Canvas().Font().Color, 11711154);
}

TEST_F(SwitchPreview, CaptionsAndAnEmptyOne) {
  // A size other than the default shows that the gradient and the centering follow the control's
  // own measures.
  S->SetWidth(120);
  S->SetHeight(40);
  S->SetOnCaption("Hi");
  S->SetOffCaption("No");
  S->SetState(bsOn);
  const TIPhoneOnOffButtonAppearance& A = S->Appearance();
  EXPECT_GT(CheckPaint(A.OnBGColor(), A.OnBGColorTo(), "Hi", 0xFFFFFF), 10);

  // Either caption empty: the preview shows the plain word of the state.
  S->SetOnCaption("ON");
  S->IWPaint();
  // The reference picture, painted with both captions filled in and the on caption equal to the
  // plain word.
  const std::vector<TColor> Word = Pixels();
  S->SetOnCaption("");
  EXPECT_GT(CheckPaint(A.OnBGColor(), A.OnBGColorTo(), "ON", 0xFFFFFF), 10);
  EXPECT_EQ(Pixels(), Word);
  S->SetOnCaption("Hi");
  // The state is on and the on caption is "Hi", yet the preview shows "ON": an empty caption on
  // the side not shown is enough for the plain word.
  S->SetOffCaption("");
  S->IWPaint();
  EXPECT_EQ(Pixels(), Word);
}

TEST_F(SwitchPreview, UsesTheAppearanceAsSetWhateverTheType) {
  // Forcing happens only when the page is rendered.
  S->SetButtonType(ZUDErozoOnOffButton::btSystem);
  S->Appearance().SetOffBGColor(0x0000FF);
  S->Appearance().SetOffBGColorTo(0x00FF00);
  EXPECT_GT(CheckPaint(0x0000FF, 0x00FF00, "OFF", 6710886), 10);
  // Still the constructor's color and not the 24551 of the system type, so painting has not
  // written to the appearance either.
  EXPECT_EQ(S->Appearance().OnBGColor(), 11688489);
}
