// The trackbar: the pixel scale and its inverse (ties to even), the
// ThumbPosition clamp, posted offsets the control cannot use, the label
// format, the exact page text of a default trackbar, rules and label by
// value position, which snippets the events select, the request cycle,
// the degenerate maximum and width, the update, the drag script as served,
// and the preview.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZUDErozoTrackbar.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestPaint.h"
#include "TestText.h"

using namespace tapkit;
using testtext::Has;

namespace {

// Fixture that puts one trackbar on an active form and looks at it from four sides: the tag
// RenderHTML builds, the script RenderAsync queues, the events that callbacks and submits fire,
// and the painted canvas. Two units run through the tests. ThumbPosition counts steps up to
// MaximumValue, while the page and the posted text count pixels on a track of Width - 22. The
// control is named "Track1", but its element ids, script functions and request fields use the
// upper-case "TRACK1".
class Trackbar : public ::testing::Test {
 protected:
  Trackbar() : Form(new TIWAppForm(&App)), T(new TPEXIPhoneTrackbar(Form)), Context(&App, Page) {
    T->SetName("Track1");
    T->SetParent(Form);
    // The request tests call RenderPage, ExecuteCallBack and ExecuteSubmit without naming a form,
    // so the active one has to be set here.
    App.SetActiveForm(Form);
  }

  std::unique_ptr<TIWHTMLTag> RenderTag() { return T->RenderHTML(Context); }
  // Returns a copy, because the tag that owns the text is a temporary which dies at the end of
  // this statement.
  std::string Render() { return *RenderTag()->Contents().TextAt(0); }

  // Renders the asynchronous update and returns the one script it queues. The response is cleared
  // first, so the count of 1 belongs to this call alone. The checks are EXPECT and not ASSERT
  // because a fatal assertion cannot be used in a function that returns a value; hence also the
  // guard against indexing an empty list.
  std::string UpdateScript() {
    TIWApplication::TBinding Bind(&App);
    App.CallBackResponse().Clear();
    std::unique_ptr<TIWXMLTag> Tag = T->RenderAsync(Context);
    EXPECT_NE(Tag, nullptr);
    EXPECT_EQ(App.CallBackResponse().Scripts().size(), 1u);
    return App.CallBackResponse().Scripts().empty() ? std::string() : App.CallBackResponse().Scripts()[0];
  }

  // Members are constructed in the order declared here, not in the order of the initialiser list.
  // App must stay ahead of Form, Form ahead of T, and App and Page ahead of Context, since each
  // later one is built from the earlier ones.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneTrackbar* T;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Trackbar, PublishedPropertiesAndDefaults) {
  EXPECT_EQ(T->Width(), 200);
  EXPECT_EQ(T->Height(), 22);
  EXPECT_EQ(T->MinimumValue(), 0);
  EXPECT_EQ(T->MaximumValue(), 100);
  EXPECT_EQ(T->ThumbPosition(), 0);
  EXPECT_FALSE(T->ShowValue());
  EXPECT_TRUE(T->ValueFormat().empty());
  EXPECT_EQ(T->ValuePosition(), vpTopLeft);
  EXPECT_TRUE(T->Enabled());
  const TClass& C = TPEXIPhoneTrackbar::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  // The comparison is ordered, so moving a published property breaks it. MaximumValue has to stay
  // ahead of ThumbPosition for the form file read further down.
  EXPECT_EQ(Own, (std::vector<std::string>{"Appearance", "Enabled", "MinimumValue", "MaximumValue", "ScriptEvents",
                                            "ShowValue", "ThumbPosition", "ValueFormat", "ValuePosition"}));
  EXPECT_EQ(C.FindProperty("ValuePosition")->Names,
            (std::vector<std::string>{"vpTopLeft", "vpTopCenter", "vpTopRight", "vpBottomLeft", "vpBottomCenter",
                                      "vpBottomRight"}));

  // A form file: the maximum is read before the position it clamps.
  T->SetMaximumValue(500);
  // 400 lies above the default maximum of 100. A reader that set the position before the maximum
  // would end at 100, and the round trip below would show it.
  T->SetThumbPosition(400);
  T->ScriptEvents().Drag().Add("go();");
  const std::string Json = WriteComponentsToJSON(*Form);
  TIWAppForm Copy(nullptr);
  ReadComponentsFromJSON(Copy, Json);
  auto* Read = dynamic_cast<TPEXIPhoneTrackbar*>(Copy.FindComponent("Track1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->MaximumValue(), 500);
  EXPECT_EQ(Read->ThumbPosition(), 400);
  EXPECT_EQ(Read->ScriptEvents().Drag().Text(), T->ScriptEvents().Drag().Text());
}

// Checks both directions against tables. Forward, position x (Width - 22) / Maximum gives pixels:
// 50 x 178 / 100 = 89. Backward, a posted pixel count is divided by the same factor: 89 / 1.78 =
// 50. The ties separate rounding to even from rounding up: 44.5 becomes 44 while 133.5 becomes
// 134.
TEST_F(Trackbar, PixelScaleAndItsInverse) {
  struct TCase {
    int Width, Maximum, Position, Pixels;
  };
  // Width - 22 pixels for Maximum steps, rounded to the nearest, ties to even.
  const TCase Scale[] = {
      {200, 100, 50, 89}, {200, 100, 0, 0}, {200, 100, 100, 178}, {200, 100, 1, 2},
      {200, 8, 2, 44},    // 44.5
      {200, 8, 6, 134},   // 133.5
      {300, 50, 25, 139}, {122, 1000, 3, 0}, {1022, 10, 7, 700},
  };
  for (const TCase& C : Scale) {
    SCOPED_TRACE(::testing::Message() << C.Width << " " << C.Maximum << " " << C.Position);
    // The maximum goes in before the position, because SetThumbPosition clamps against whatever
    // maximum is set at that moment.
    T->SetWidth(C.Width);
    T->SetMaximumValue(C.Maximum);
    T->SetThumbPosition(C.Position);
    EXPECT_EQ(T->PositionToPixels(T->ThumbPosition()), C.Pixels);
    // Child 0 of the tag is the markup text and child 1 the hidden input, whose value must agree
    // with PositionToPixels.
    EXPECT_EQ(RenderTag()->Contents().TagAt(1)->Params().GetValue("VALUE"), std::to_string(C.Pixels));
  }

  // At width 122 and maximum 50 a step is 2 pixels, so 3, 5 and 7 pixels fall on 1.5, 2.5 and 3.5
  // steps and give 2, 2 and 4. The extreme integers check that a huge offset still ends at the
  // range limit and does not wrap round.
  const TCase Inverse[] = {
      {200, 100, 50, 89}, {200, 100, 100, 178}, {200, 100, 1, 1},  // 0.56
      {122, 50, 2, 3},    // 1.5
      {122, 50, 2, 5},    // 2.5
      {122, 50, 4, 7},    // 3.5
      {300, 50, 25, 139},
      // Outside the track: clamped into the position's range.
      {200, 100, 100, 500}, {200, 100, 0, -3}, {200, 100, 100, 2147483647}, {200, 100, 0, -2147483647},
  };
  for (const TCase& C : Inverse) {
    SCOPED_TRACE(::testing::Message() << C.Width << " " << C.Maximum << " " << C.Pixels);
    T->SetWidth(C.Width);
    T->SetMaximumValue(C.Maximum);
    // Starting from 0 means that a non-zero result can only come from the text posted on the next
    // line.
    T->SetThumbPosition(0);
    T->SetValue(std::to_string(C.Pixels));
    EXPECT_EQ(T->ThumbPosition(), C.Position);
  }
}

// The two ends behave differently. A value above the maximum is stored as the maximum, so 150
// becomes 100, but a value below the minimum is stored as 0 and not as the minimum: with a minimum
// of 10, both 5 and 9 give 0, while 10 itself is kept.
TEST_F(Trackbar, ThumbPositionClamp) {
  struct TCase {
    int Minimum, Maximum, Set, Stored;
  };
  const TCase Cases[] = {
      {0, 100, -5, 0},   {10, 100, 5, 0},   {10, 100, 10, 10}, {0, 100, 150, 100},
      {0, 100, 100, 100}, {0, 100, 37, 37}, {10, 100, 9, 0},   {0, 0, 5, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Minimum << " " << C.Maximum << " " << C.Set);
    T->SetMinimumValue(C.Minimum);
    T->SetMaximumValue(C.Maximum);
    T->SetThumbPosition(C.Set);
    EXPECT_EQ(T->ThumbPosition(), C.Stored);
  }
}

TEST_F(Trackbar, PostedTextsItCannotUseAreIgnored) {
  // A non-zero start tells an ignored text from one that was read as 0.
  T->SetThumbPosition(40);
  // The whole text must be an integer that fits: a number with a unit, a fraction, two numbers and
  // one too long for an int leave the position as it was.
  for (const char* Text : {"", "abc", "12px", "1.5", "89 89", "99999999999999999999999"}) {
    SCOPED_TRACE(Text);
    T->SetValue(Text);
    EXPECT_EQ(T->ThumbPosition(), 40);
  }
  // Through the request cycle: the request goes on and its event runs.
  int Ends = 0;
  T->OnAsyncEndDrag = [&](TObject*, TStringList&) { ++Ends; };
  std::string Head, Body;
  // The page is rendered before the callback is sent; DefaultPageText checks that rendering leaves
  // the control's callback names known to the application.
  App.RenderPage(Head, Body);
  TRequestResult R = App.ExecuteCallBack({{std::string(formfield::CallBack), "TRACK1.DoOnAsyncEndDrag"},
                                          {std::string(formfield::Sender), "TRACK1"},
                                          {"TRACK1", "NaN"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(T->ThumbPosition(), 40);
}

TEST_F(Trackbar, LabelReplacesEveryPlaceholderInAnyCase) {
  T->SetThumbPosition(42);
  struct TCase {
    const char* Format;
    const char* Label;
  };
  // An empty format stands for the bare position. A percent sign not followed by d or D is plain
  // text, so "%D%" gives "42%" and "%x %d" keeps its "%x".
  for (const TCase& C : {TCase{"", "42"}, TCase{"%d", "42"}, TCase{"%d of %d", "42 of 42"}, TCase{"%D%", "42%"},
                         TCase{"v=%d%D", "v=4242"}, TCase{"%", "%"}, TCase{"100%", "100%"}, TCase{"%x %d", "%x 42"},
                         TCase{"<b>%d</b>", "<b>42</b>"}}) {
    T->SetValueFormat(C.Format);
    EXPECT_EQ(T->LabelText(), C.Label) << C.Format;
  }
  // The server's label takes any case; the page's own refresh only "%d".
  T->SetShowValue(true);
  T->SetValueFormat("%D and %d");
  const std::string Text = Render();
  EXPECT_TRUE(Has(Text, "<div id=\"TRACK1Value\">42 and 42</div>\r"));
  EXPECT_TRUE(Has(Text, "var format = \"%D and %d\";\rformat = format.replace(/%d/g,position);"));
  // The update carries the finished label made on the server, so "%D" is already replaced in it.
  // The page's own replace, checked above, would turn the same format into "%D and 42".
  EXPECT_TRUE(Has(UpdateScript(), "  vel.innerHTML = \"42 and 42\";\r"));
}

// Pins the complete output for width 200, maximum 100 and position 50, so a change to a single
// space or line end fails here. The numbers hang together: the thumb sits at 89 pixels, the fill
// is 91 pixels wide, this.Width is the 178-pixel track, and this.ThumbPosition is the position in
// steps, not pixels. No events are assigned, which is why the drag functions end in empty lines.
TEST_F(Trackbar, DefaultPageText) {
  T->SetThumbPosition(50);
  std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
  EXPECT_EQ(Tag->Tag(), "DIV");
  EXPECT_EQ(Tag->Params().Items(), (std::vector<std::pair<std::string, std::string>>{{"CODE", "IWTRACKBAR"}}));
  ASSERT_EQ(Tag->Contents().Count(), 2);
  EXPECT_EQ(*Tag->Contents().TextAt(0),
            "<style>\r"
            ".TRACK1, #TRACK1 {\r -webkit-tap-highlight-color: transparent;\r outline: none;\r}\r"
            ".TRACK1slider {\r -webkit-tap-highlight-color: transparent;\r display: inline-block;\r"
            " -webkit-box-sizing: border-box;\r -webkit-box-shadow: 1px 1px 1px #DFDFDF;\r height: 9px;\r"
            " width: 200px;\r padding: 1px;\r -webkit-border-radius: 4px;\r"
            " background-image: -webkit-gradient(linear, left top ,left bottom, from(#0A3A86), color-stop(.5, "
            "#4C8DE7), color-stop(.95, #6BABF5), to(#0A3A86)), -webkit-gradient(linear, left top ,left bottom, "
            "from(#919191), color-stop(.5, #FFFFFF), color-stop(.95, #FFFFFF), to(#919191));\r"
            " background-repeat: no-repeat, repeat-x;\r}\r"
            ".TRACK1thumb {\r position:relative;\r -webkit-box-shadow: 1px 1px 1px #9F9F9F;\r height:20px;\r"
            " width:20px;\r left: 0px;\r top: -6px;\r -webkit-border-radius: 10px;\r border: 1px solid #B8B8B8;\r"
            " background-image: -webkit-gradient(linear, left top, left bottom, from(#CDCDCD), to(#FAFAFA));\r"
            " cursor: move;\r -webkit-tap-highlight-color: transparent;\r}\r"
            "#TRACK1Slider .TRACK1thumb {\r left: 89px;\r}\r"
            "#TRACK1Slider {\r -webkit-background-size: 91px 9px, 100% 9px;\r}\r"
            ".TRACK1thumb:hover, .TRACK1thumb.hover {\r"
            " background-image: -webkit-gradient(linear, left top, left bottom, from(#B6B6B6), to(#CDCDCD));\r}\r"
            "</style>\r"
            " <div id=\"TRACK1Slider\" class=\"TRACK1slider\" CODE=\"IWTRACKBAR\">\r"
            "    <div id=\"TRACK1Thumb\" class=\"TRACK1thumb\" CODE=\"IWTRACKBAR\" "
            "ontouchmove=\"TRACK1Drag(this,event);\" ontouchstart=\"TRACK1StartDrag();event.stopPropagation();\" "
            "ontouchend=\"TRACK1EndDrag();\" ontouchcancel=\"TRACK1EndDrag();\"></div>\r"
            " </div>\r"
            "<script>\r"
            "function TRACK1Obj(){\r  this.ID = \"TRACK1\";\r  this.Width = 178;\r  this.ThumbPosition = 50;\r}\r"
            "TRACK1Obj = new TRACK1Obj();\rdocument.trackbarObj = TRACK1Obj;\r"
            "function TRACK1GetPosition(){\r  position = Number(FindElem(\"TRACK1_INPUT\").value);\r"
            "  FindElem(\"TRACK1_INPUT\").value = \"\";\r  FindElem(\"TRACK1_INPUT\").value = position;\r"
            "  var startvalue = 178 / 100;\r  position = Math.round(position / startvalue);\r"
            "  return position;\r}\r"
            "function TRACK1Drag(ctrl,event){\r"
            "  if (!containsName(\"TRACK1\")) {\r \t window.ChangedControls += \"TRACK1,\";\r}\r"
            "  ctrl.setupSliderTouch(event);\r  ctrl.updateSliderTouch();\r  position = TRACK1GetPosition();\r"
            "\r\r}\r"
            "function TRACK1StartDrag(){\rdocument.trackbarObj = TRACK1Obj;\r  position = TRACK1GetPosition();\r"
            "\r\r}\r"
            "function TRACK1EndDrag(){\r  position = TRACK1GetPosition();\r\r\r\r}\r"
            "</script>\r");
  // The input has two names for two readers: NAME is the field under which the offset is posted,
  // ID is what the page script looks up. Its value is in pixels, 89 for position 50.
  EXPECT_EQ(Tag->Contents().TagAt(1)->Params().Items(),
            (std::vector<std::pair<std::string, std::string>>{
                {"TYPE", "hidden"}, {"NAME", "TRACK1"}, {"ID", "TRACK1_INPUT"}, {"VALUE", "89"}}));
  EXPECT_EQ(Page.ScriptFiles(), (std::vector<std::string>{"/js/QVOTRACKBAR.js"}));
  // The callbacks are registered although no handler is assigned in this test, so registration
  // does not depend on the events.
  for (const char* M : {"TRACK1.DoOnAsyncDrag", "TRACK1.DoOnAsyncEndDrag", "TRACK1.DoOnAsyncStartDrag"})
    EXPECT_TRUE(App.HasCallBack(M)) << M;
}

// The position decides two independent things: the vertical half moves the label before or after
// the track and picks the padding, the horizontal half adds a text-align line. The left positions
// add none.
TEST_F(Trackbar, LabelPlaceAndRuleByValuePosition) {
  T->SetShowValue(true);
  struct TCase {
    TIPhoneTrackbarValuePosition Position;
    bool Above;
    std::string Rule;
  };
  const TCase Cases[] = {
      {vpTopLeft, true, " width: 100%;\r padding-bottom: 5px;\r}\r"},
      {vpTopCenter, true, " width: 100%;\r padding-bottom: 5px;\r text-align: center;\r}\r"},
      {vpTopRight, true, " width: 100%;\r padding-bottom: 5px;\r text-align: right;\r}\r"},
      {vpBottomLeft, false, " width: 100%;\r padding-top: 10px;\r}\r"},
      {vpBottomCenter, false, " width: 100%;\r padding-top: 10px;\r text-align: center;\r}\r"},
      {vpBottomRight, false, " width: 100%;\r padding-top: 10px;\r text-align: right;\r}\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(TIPhoneTrackbarValuePositionNames()[C.Position]);
    T->SetValuePosition(C.Position);
    const std::string Text = Render();
    // Including the closing style tag in the match also proves that the label's rule is the last
    // one in the style block.
    EXPECT_TRUE(Has(Text, "#TRACK1Value {\r" + C.Rule + "</style>\r"));
    const size_t Label = Text.find("<div id=\"TRACK1Value\">0</div>\r");
    const size_t Track = Text.find(" <div id=\"TRACK1Slider\"");
    ASSERT_NE(Label, std::string::npos);
    // Offsets in the text stand for the order on the page, so a smaller offset means the label is
    // above the track.
    EXPECT_EQ(Label < Track, C.Above);
    if (C.Above) EXPECT_TRUE(Has(Text, "</style>\r<div id=\"TRACK1Value\">"));
    else EXPECT_TRUE(Has(Text, " </div>\r<div id=\"TRACK1Value\">0</div>\r<script>\r"));
  }
  // Without ShowValue: no label, no rule, no label refresh.
  T->SetShowValue(false);
  const std::string Text = Render();
  EXPECT_FALSE(Has(Text, "TRACK1Value"));
  // The word "format" reaches the page through the label refresh in the drag functions, so its
  // absence shows that the refresh is gone as well.
  EXPECT_FALSE(Has(Text, "format"));
}

// Handlers are added in two stages, because what the end-drag function does depends on which are
// assigned: with OnEndDrag alone it submits the form, and with OnAsyncEndDrag as well it makes the
// callback instead. The script lines added by the developer stay in both stages.
TEST_F(Trackbar, SnippetsByAssignedEvents) {
  const std::string Submit = "  return SubmitClick(\"TRACK1\", \"\", true, \"\");\r";
  const auto Ajax = [](const char* Event, const char* Method) {
    return std::string("processAjaxEvent('") + Event + "', TRACK1IWCL,'TRACK1." + Method + "',true, null, true);";
  };
  T->ScriptEvents().StartDrag().Add("s();");
  T->ScriptEvents().Drag().Add("d();");
  T->ScriptEvents().EndDrag().Add("e();");

  T->OnEndDrag = [](TObject*) {};
  std::string Text = Render();
  EXPECT_TRUE(Has(Text, "  position = TRACK1GetPosition();\re();\r\n\r\r" + Submit + "\r}\r</script>\r"));

  T->OnAsyncEndDrag = [](TObject*, TStringList&) {};
  T->OnAsyncDrag = [](TObject*, TStringList&) {};
  T->OnAsyncStartDrag = [](TObject*, TStringList&) {};
  Text = Render();
  // The callback wins over the submit; developer lines come first.
  EXPECT_TRUE(Has(Text, "e();\r\n\r" + Ajax("onEndDrag", "DoOnAsyncEndDrag") + "\r\r}\r</script>\r"));
  // OnEndDrag is still assigned at this point, so the submit is missing because the callback
  // replaced it.
  EXPECT_FALSE(Has(Text, "SubmitClick"));
  EXPECT_TRUE(Has(Text, "d();\r\n\r" + Ajax("onDrag", "DoOnAsyncDrag") + "\r}\r"));
  EXPECT_TRUE(Has(Text, "s();\r\n\r" + Ajax("onStartDrag", "DoOnAsyncStartDrag") + "\r}\r"));
}

TEST_F(Trackbar, RequestCycle) {
  std::vector<std::string> Fired;
  const auto Note = [&](const char* What) {
    // What is captured by value because it is a parameter of Note and is gone once Note returns,
    // while the handler runs later.
    return [&, What](TObject* Sender, TStringList&) {
      EXPECT_EQ(Sender, T);
      Fired.push_back(What + std::to_string(T->ThumbPosition()));
    };
  };
  T->OnAsyncStartDrag = Note("start ");
  T->OnAsyncDrag = Note("drag ");
  T->OnAsyncEndDrag = Note("end ");
  T->OnEndDrag = [&](TObject*) { Fired.push_back("submit " + std::to_string(T->ThumbPosition())); };
  std::string Head, Body;
  App.RenderPage(Head, Body);
  const auto Call = [&](const char* Method, const char* Pixels) {
    return App.ExecuteCallBack({{std::string(formfield::CallBack), std::string("TRACK1.") + Method},
                                {std::string(formfield::Sender), "TRACK1"},
                                {"TRACK1", Pixels}});
  };
  EXPECT_EQ(Call("DoOnAsyncStartDrag", "0").Status, 200);
  EXPECT_EQ(Call("DoOnAsyncDrag", "89").Status, 200);
  TRequestResult R = Call("DoOnAsyncEndDrag", "178");
  EXPECT_EQ(R.Status, 200);
  // The values travel; the page's thumb is not moved back by the answer.
  EXPECT_EQ(R.Body.find("<control"), std::string::npos) << R.Body;
  // A full submit names the control as the action and lists it as changed, in the same comma-ended
  // form that the page's drag function appends to ChangedControls.
  R = App.ExecuteSubmit({{std::string(formfield::Action), "TRACK1"},
                         {std::string(formfield::Changed), "TRACK1,"},
                         {"TRACK1", "45"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  // Both end events are assigned, yet each request fires one of them: the callback runs
  // OnAsyncEndDrag and the submit runs OnEndDrag.
  EXPECT_EQ(Fired, (std::vector<std::string>{"start 0", "drag 50", "end 100", "submit 25"}));
}

// There is no scale when the track has no pixels left (a width of 22 or less) or when the maximum
// is not positive. Rendering, posting, updating and painting must then still work, with the thumb
// at 0 pixels and posted offsets ignored.
TEST_F(Trackbar, NoScaleStillRendersAndPosts) {
  struct TCase {
    int Width, Maximum;
  };
  for (const TCase& C : {TCase{22, 100}, TCase{10, 100}, TCase{0, 100}, TCase{200, 0}, TCase{200, -5}}) {
    SCOPED_TRACE(::testing::Message() << C.Width << " " << C.Maximum);
    T->SetWidth(C.Width);
    T->SetMaximumValue(C.Maximum);
    T->SetThumbPosition(0);
    EXPECT_FALSE(T->HasScale());
    std::unique_ptr<TIWHTMLTag> Tag = RenderTag();
    // The reference points into the tag, so Tag has to be kept in a local for as long as Text is
    // used.
    const std::string& Text = *Tag->Contents().TextAt(0);
    EXPECT_EQ(Tag->Contents().TagAt(1)->Params().GetValue("VALUE"), "0");
    EXPECT_TRUE(Has(Text, "#TRACK1Slider .TRACK1thumb {\r left: 0px;\r}\r"));
    // The page neither divides by zero nor clamps backwards.
    EXPECT_FALSE(Has(Text, "startvalue"));
    EXPECT_TRUE(Has(Text, "  this.Width = " + std::to_string(std::max(C.Width - 22, 0)) + ";\r"));
    // The position is compared with itself and not with 0, so the test does not settle where the
    // clamp leaves it when the maximum is -5.
    const int Before = T->ThumbPosition();
    T->SetValue("50");
    EXPECT_EQ(T->ThumbPosition(), Before);
    EXPECT_TRUE(Has(UpdateScript(), "  el.style.left = \"0px\";\r"));
    // Nothing is checked afterwards; the call only has to return, although the preview's fill is
    // computed from Width / Maximum.
    T->IWPaint();
  }
}

TEST_F(Trackbar, AsynchronousUpdate) {
  T->SetThumbPosition(50);
  T->SetShowValue(true);
  // The format holds the three things that could end a script string or block early: a quote, a
  // closing script tag and a backslash. The expected text escapes them, with the slash of the tag
  // written as "\/", which JavaScript reads as a plain slash, so the label shown is unchanged.
  T->SetValueFormat("\"%d\" </script>\\");
  EXPECT_EQ(UpdateScript(),
            "<![CDATA[var el = document.getElementById(\"TRACK1Thumb\");\rif (el)\r  el.style.left = \"89px\";\r"
            "var sel = document.getElementById(\"TRACK1Slider\");\rif (sel)\r"
            "  sel.style.cssText += \"-webkit-background-size:\" + 91 + \"px 9px, 100% 9px\";\r"
            "var vel = document.getElementById(\"TRACK1Value\");\rif (vel)\r"
            "  vel.innerHTML = \"\\\"50\\\" <\\/script>\\\\\";\r"
            "var fel = FindElem(\"TRACK1_INPUT\");\rif (fel)\r  fel.value = \"89\";\r]]>");
  // The page's own format is a script string too.
  EXPECT_TRUE(Has(Render(), "var format = \"\\\"%d\\\" <\\/script>\\\\\";\r"));
  T->SetShowValue(false);
  // With the label switched off the update sends an empty text, which blanks a label that the page
  // may still hold from an earlier rendering.
  EXPECT_TRUE(Has(UpdateScript(), "  vel.innerHTML = \"\";\r"));
  // The binding inside UpdateScript ended when that function returned, so this direct call to
  // RenderAsync needs its own.
  TIWApplication::TBinding Bind(&App);
  std::unique_ptr<TIWXMLTag> Tag = T->RenderAsync(Context);
  EXPECT_EQ(Tag->Params().GetValue("id"), "TRACK1");
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONETRACKBAR");
}

TEST_F(Trackbar, ScriptFileNeedsTheHTML40PageAndIsServed) {
  // A page context that is not a TIWPageContext40. Rendering registers the script file on the
  // page, as DefaultPageText shows, and must throw here instead of going on without it.
  class TOtherPage : public TIWPageContext {};
  TOtherPage Other;
  TIWCompContext OtherContext(&App, Other);
  EXPECT_THROW(T->RenderHTML(OtherContext), EInvalidCast);

  const TIWServerInternalFiles::TFile* F = TIWServerInternalFiles::Find("/js/QVOTRACKBAR.js");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->ResourceName, "IW_JS_QVOTRACKBAR");
  // Binary mode keeps the CR LF pairs as they are on disk; text mode could translate them and make
  // the comparison fail on some platforms.
  std::ifstream In(TAPKIT_SOURCE_DIR "/runtime/scripts/QVOTRACKBAR.js", std::ios::binary);
  std::stringstream Source;
  Source << In.rdbuf();
  EXPECT_EQ(F->Data, Source.str());
  // ASCII with CR LF line ends.
  for (size_t I = 0; I < F->Data.size(); ++I) {
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    ASSERT_LT(static_cast<unsigned char>(F->Data[I]), 0x80) << I;
    if (F->Data[I] == '\n') {
      ASSERT_TRUE(I > 0 && F->Data[I - 1] == '\r') << I;
    }
  }
}

// The preview does not use the page's pixel scale. Position 25 of 100 on a width of 100 fills 100
// / 100 x 25 = 25 columns, where the page's scale would give 78 / 100 x 25 = 19.5. Columns 24 and
// 25 are the two sides of that edge.
TEST_F(Trackbar, Preview) {
  T->SetBounds(0, 0, 100, 20);
  T->SetThumbPosition(25);
  T->IWPaint();
  TCanvas& C = T->Canvas();
  const TIPhoneTrackbarAppearance& A = T->Appearance();
  // The fill spans Width / Maximum x position = 25 pixels, on the whole width.
  const std::vector<TColor> Top = testpaint::GradientRows(A.FillBGColor(), A.FillBGColorTo(), 10);
  const std::vector<TColor> Bottom = testpaint::GradientRows(A.FillBGMirrorColor(), A.FillBGMirrorColorTo(), 10);
  const std::vector<TColor> Track = testpaint::GradientRows(A.BGColor(), A.BGColorTo(), 20);
  for (int Y = 0; Y < 20; ++Y) {
    SCOPED_TRACE(Y);
    EXPECT_EQ(C.Pixel(0, Y), Y < 10 ? Top[Y] : Bottom[Y - 10]);
    EXPECT_EQ(C.Pixel(24, Y), Y < 10 ? Top[Y] : Bottom[Y - 10]);
    EXPECT_EQ(C.Pixel(25, Y), Track[Y]);
    EXPECT_EQ(C.Pixel(99, Y), Track[Y]);
  }
}
