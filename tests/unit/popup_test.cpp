// The popup: its body by buttons and region, the arrow rules and their
// orders, the button rules, the script state and initialisation, the
// posted values and clicks, the asynchronous redraw, and the references
// to its region and anchor.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoPopup.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Drives one popup named Pop, both through the markup, styles and script it renders and through
// the values a page would post back to it. Rendering has effects that the tests rely on: it
// registers the asynchronous callback, queues the initialisation calls on Page and shows or hides
// the content region. Posted values reach the popup directly by SetValue and Submit, or through
// the application, which needs the active form set and, for a callback, an earlier rendering. The
// assigned handlers also decide what the client click function does, so a test renders again after
// changing them.
class Popup : public ::testing::Test {
 protected:
  Popup() : Form(new TIWAppForm(&App)), P(new TPEXIPhonePopup(Form)), Context(&App, Page) {
    P->SetName("Pop");
    P->SetParent(Form);
  }

  std::string Render() {
    // Without this the calls queued by an earlier rendering would stay in front, and a test
    // reading the first one would see the old state.
    Page.Clear();
    std::unique_ptr<TIWHTMLTag> Tag = P->RenderHTML(Context);
    // Kept after the call so that tests can read the outer element's style parameter as well as
    // its text.
    LastTag = std::move(Tag);
    return LeadingText(*LastTag);
  }
  // The body between the container's opening and its end.
  std::string Body() {
    const std::string S = Render();
    // 24 is the length of the opening searched for, its carriage return included. The 7 taken off
    // below is the closing div tag with its return, so the container must be the last thing in the
    // text.
    const size_t Start = S.find("<div id=\"POPContainer\">\r") + 24;
    return S.substr(Start, S.size() - Start - 7);
  }
  void AddButtons(std::initializer_list<const char*> Captions) {
    for (const char* C : Captions) P->Buttons().Add()->SetCaption(C);
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhonePopup* P;
  TIWPageContext40 Page;
  TIWCompContext Context;
  std::unique_ptr<TIWHTMLTag> LastTag;
};

// The pair as drawn for the default position, top left, with the border arrow first and the inner
// arrow after it.
const std::string Arrows =
    "<div id=\"POPba\" class=\"POPborder-arrow POPborder-topleft\"></div>\r"
    "<div id=\"POPa\" class=\"POParrow POPtopleft\"></div>\r";
const std::string Close = "<div class=\"POPClose\" onclick=\"POPHide();\">x</div>\r";

// Describes a visible, enabled button without an image. The index appears in the class, the click
// argument and the span id, so ButtonDiv(1, "B") has Button1, POPbtClick(this,1) and POP-1. The
// return before the closing bracket of the tag is part of the expected text.
std::string ButtonDiv(int I, const std::string& Caption) {
  const std::string N = std::to_string(I);
  return "<div class=\"Button" + N + "\" onclick=\"POPbtClick(this," + N + ");\"\r><span id=\"POP-" + N + "\">" +
         Caption + "</span></div>\r";
}

}  // namespace

TEST_F(Popup, Defaults) {
  EXPECT_EQ(P->ArrowPosition(), apTopLeft);
  EXPECT_EQ(P->PositionType(), ptAbsolute);
  EXPECT_TRUE(P->ShowArrow());
  EXPECT_FALSE(P->ShowPopup());
  EXPECT_TRUE(P->ShowCloseButton());
  EXPECT_EQ(P->Font().Color(), 0x00FFFFFF);
  // Index 0 is also the first button, so the value alone does not tell whether a button has been
  // clicked.
  EXPECT_EQ(P->ButtonIndex(), 0);
  EXPECT_EQ(std::make_tuple(P->Width(), P->Height(), P->ZIndex()), std::make_tuple(200, 50, 1001));
  TIPhonePopupButton* B = P->Buttons().Add();
  EXPECT_EQ(B->Caption(), "Button");
  EXPECT_EQ(B->ButtonType(), btDefault);
  EXPECT_EQ(B->Font().Color(), 0x00292828);
  EXPECT_EQ(B->DisabledFont().Color(), 0x00FFFFFF);
}

TEST_F(Popup, BodyByButtons) {
  P->SetShowCloseButton(false);
  EXPECT_EQ(Body(), Arrows);  // no buttons, no region

  AddButtons({"A", "B", "C"});
  for (int i = 0; i < 3; ++i) P->Buttons().Items(i)->SetVisible(false);
  // The line break depends on there being buttons at all, not on one being visible.
  EXPECT_EQ(Body(), Arrows + "<br>");

  // An invisible first button still leaves the spacer before the next.
  P->Buttons().Items(1)->SetVisible(true);
  // The button keeps its place in the collection as its number: B is still 1 although nothing is
  // shown before it.
  EXPECT_EQ(Body(), Arrows + "<br><div style=\"height:35px;\"></div>\r" + ButtonDiv(1, "B"));

  P->Buttons().Items(0)->SetVisible(true);
  P->Buttons().Items(1)->SetEnabled(false);
  P->Buttons().Items(2)->SetVisible(true);
  P->Buttons().Items(2)->SetImageURL("/star.svg");
  // The spacer goes before a visible button unless its index is 0. A disabled button keeps its
  // caption but loses its click, and an image takes the place of the caption span.
  EXPECT_EQ(Body(), Arrows + "<br>" + ButtonDiv(0, "A") + "<div style=\"height:35px;\"></div>\r" +
                        "<div class=\"Button1\"\r><span id=\"POP-1\">B</span></div>\r" +
                        "<div style=\"height:35px;\"></div>\r" +
                        "<div class=\"Button2\" onclick=\"POPbtClick(this,2);\"\r><img src=\"/star.svg\"></div>\r");

  const std::string S = Render();
  EXPECT_TRUE(Has(S, "#POP div.Button0:hover, #POP div.Button0.hover {\r"));
  // A disabled button gets no hover rule, while its base rule is still written.
  EXPECT_FALSE(Has(S, "div.Button1:hover"));
  EXPECT_TRUE(Has(S, "#POP div.Button1 {\r"));
}

TEST_F(Popup, BodyByRegionWithCaptionAndCloseMark) {
  AddButtons({"A"});
  auto* R = new TIWRegion(Form);
  R->SetName("Content");
  R->SetBounds(0, 0, 240, 80);
  R->SetParent(Form);
  P->SetContentRegion(R);
  P->SetCaption("Title");
  // The region takes the place of the buttons, so button A is absent. The size in the table comes
  // from the region's own bounds, 240 by 80.
  EXPECT_EQ(Body(), Close + "<div class=\"POPCaption\" ><br>Title</div>\r" + Arrows +
                        "<br><table id=\"POPRegion\" cellpadding=0 cellspacing=0 style=\"width:240px;height:80px\">"
                        "<tr><td><div id=\"POPContentRegion\"></div></td></tr></table>\r");
  // Hidden popup: the outer element and the region are hidden on the server.
  EXPECT_EQ(LastTag->Params().GetValue("style"), "display:none;");
  EXPECT_FALSE(R->Visible());
  P->SetShowPopup(true);
  Render();
  EXPECT_TRUE(R->Visible());
  EXPECT_EQ(LastTag->Params().GetValue("style"), "");
}

TEST_F(Popup, ArrowRulesInTheirOrders) {
  P->SetShowArrow(false);
  P->SetArrowPosition(apRightCenter);
  const std::string S = Render();
  // A hidden arrow keeps both elements and swaps their position classes for hidden ones. The
  // script still receives the chosen position.
  EXPECT_TRUE(Has(S, "<div id=\"POPba\" class=\"POPborder-arrow POPborder-hidden\"></div>\r"
                     "<div id=\"POPa\" class=\"POParrow POPhidden\"></div>\r"));
  EXPECT_TRUE(Has(S, "POPClassName = \"rightcenter\";\r"));

  // The two sets are written in different orders, so each has its own list.
  const std::vector<std::string> Outer{"topleft",    "topright",    "topcenter",   "lefttop",
                                       "leftbottom", "leftcenter",  "righttop",    "rightbottom",
                                       "rightcenter", "bottomleft", "bottomright", "bottomcenter"};
  const std::vector<std::string> Inner{"bottomleft", "bottomright", "bottomcenter", "topleft",
                                       "topright",   "topcenter",   "lefttop",      "leftbottom",
                                       "leftcenter", "righttop",    "rightbottom",  "rightcenter"};
  size_t At = S.find(".POPborder-arrow {");
  for (const std::string& W : Outer) {
    // Starting at the previous match checks the order too: a rule that came earlier in the text is
    // not found any more. The assertion stops the test there, as the later searches would have no
    // valid start.
    const size_t Next = S.find(".POPborder-" + W + " {", At);
    ASSERT_NE(Next, std::string::npos) << W;
    At = Next;
  }
  At = S.find(".POParrow {");
  // The inner rules start after the last of the border rules.
  ASSERT_GT(At, S.find(".POPborder-bottomcenter {"));
  for (const std::string& W : Inner) {
    const size_t Next = S.find(".POP" + W + " {", At);
    ASSERT_NE(Next, std::string::npos) << W;
    At = Next;
  }

  const TIPhonePopupAppearance& A = P->Appearance();
  // CSS lists border colours as top, right, bottom, left, and the single coloured side forms the
  // triangle. For topleft that is the bottom side, so the arrow points up. The inner arrows sit at
  // -19px against -22px for the border ones, which leaves a 3px difference.
  EXPECT_TRUE(Has(S, ".POPborder-topleft {\r border-color: transparent transparent " +
                         ColorToRGBString(A.BorderColorTop()) + " transparent;\r top:-22px;\r left:10px;\r}\r"));
  EXPECT_TRUE(Has(S, ".POPrightbottom {\r border-color: transparent transparent transparent " +
                         ColorToRGBString(A.BGColorTo()) + ";\r right:-19px;\r bottom:10px;\r}\r"));
  EXPECT_TRUE(Has(S, ".POPleftcenter {\r border-color: transparent " + ColorToRGBString(A.BGColorTo()) +
                         " transparent transparent;\r left:-19px;\r top:50%;\r}\r"));
  EXPECT_TRUE(Has(S, ".POPborder-bottomcenter {\r border-color: " + ColorToRGBString(A.BorderColorBottom()) +
                         " transparent transparent transparent;\r bottom:-22px;\r left:50%;\r}\r"));
}

TEST_F(Popup, ScriptStateAndInitialisation) {
  auto* Anchor = new TIWLabel(Form);
  Anchor->SetName("Anchor");
  Anchor->SetParent(Form);
  P->SetPositionType(ptAtControl);
  P->SetPositionControl(Anchor);
  const std::string S = Render();
  // The script must open the text. ShowPopup is false by default, hence "hidden", and without a
  // content region its id is an empty string.
  EXPECT_EQ(S.rfind("<script>\rPOPClassName = \"topleft\";\rPOPpt = \"atcontrol\";\rPOPPositionControlID = \"ANCHOR\";\r"
                    "POPVisible = \"hidden\";\rPOPContentRegionID = \"\";\rvar POPContentRegionEL = null;\r",
                    0),
            0u);
  EXPECT_LT(S.find("</script>\r"), S.find("<style>\r"));
  // The order counts: visibility is settled first, then the two initialisers run. With ShowPopup
  // set, the first call becomes POPShow.
  EXPECT_EQ(Page.InitProcs(), (std::vector<std::string>{"POPHide();", "POPInit();", "POPInitAsync();"}));
  // An arrow at the bottom puts the popup above its anchor: with y 300, height 100, s 10 and p 5,
  // top is 300 - 100 - 10 - 10 = 180px.
  EXPECT_TRUE(Has(S, "      if (POPClassName == \"bottomcenter\"){\r"
                     "        el.style.top = (y - d.offsetHeight - s - (p * 2)) + \"px\";\r"));
  P->SetShowPopup(true);
  Render();
  EXPECT_EQ(Page.InitProcs().front(), "POPShow();");
  // Registered by rendering, although this test assigns no click handler.
  EXPECT_TRUE(App.HasCallBack("POP.DoOnAsyncButtonClick"));
}

TEST_F(Popup, ButtonCaptionIdsAreNoOtherControlsName) {
  AddButtons({"A", "B", "C"});
  P->SetShowPopup(true);
  auto* Other = new TPEXIPhonePopup(Form);
  // Upper-cased, this name is POP2, which is also what the first popup's third button would get if
  // its id were name and index without the hyphen.
  Other->SetName("Pop2");
  Other->SetShowPopup(true);
  Other->Buttons().Add();
  Other->SetParent(Form);
  App.SetActiveForm(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  const std::vector<std::string> Ids = testtext::ElementIds(Body);
  std::vector<std::string> Sorted = Ids;
  std::sort(Sorted.begin(), Sorted.end());
  // Sorting brings equal ids together, so finding no equal neighbours means that no id occurs
  // twice.
  EXPECT_EQ(std::adjacent_find(Sorted.begin(), Sorted.end()), Sorted.end()) << testing::PrintToString(Ids);
  EXPECT_TRUE(Has(Body, "<span id=\"POP-2\">C</span>"));
}

TEST_F(Popup, ClickWiring) {
  P->ScriptEvents().ButtonClick().Add("window.taps = 1;");
  // Renders anew and cuts out the click function, from its header up to the brace that closes the
  // script.
  const auto Handler = [&] {
    const std::string S = Render();
    const size_t At = S.find("function POPbtClick(ctrl,index){\r");
    return S.substr(At, S.find("}\r</script>", At) - At);
  };
  // Without a server handler the click just stores the index in the popup's field and runs the
  // script event.
  EXPECT_TRUE(Has(Handler(), "  FindElem(\"POP\").value = index;\rwindow.taps = 1;\r\n\r"));
  P->OnButtonClick = [](TComponent*, int) {};
  EXPECT_TRUE(Has(Handler(), "  return SubmitClick(\"POP\", index, true, \"\");\r"));
  P->OnAsyncButtonClick = [](TObject*, TStringList&, int) {};
  const std::string Both = Handler();
  EXPECT_TRUE(Has(Both, "processAjaxEvent('onClick', POPIWCL,'POP.DoOnAsyncButtonClick',true, null, true);"));
  // With both handlers assigned the asynchronous one wins, so a tap does not submit the page as
  // well.
  EXPECT_FALSE(Has(Both, "SubmitClick"));
}

TEST_F(Popup, PostedValues) {
  AddButtons({"A", "B", "C"});
  std::vector<int> Async, Server;
  P->OnAsyncButtonClick = [&](TObject*, TStringList&, int I) { Async.push_back(I); };
  P->OnButtonClick = [&](TComponent*, int I) { Server.push_back(I); };
  TStringList Params;

  P->SetValue("show");
  EXPECT_TRUE(P->ShowPopup());
  // An empty value leaves the state as it was, so the popup is still shown.
  P->SetValue("");
  EXPECT_TRUE(P->ShowPopup());
  P->SetValue("hide");
  EXPECT_FALSE(P->ShowPopup());
  P->DoOnAsyncButtonClick(Params);
  P->SetValue("2");
  P->DoOnAsyncButtonClick(Params);
  // A value that is no number throws before the index is changed, so the 2 posted above remains.
  EXPECT_THROW(P->SetValue("two"), EConvertError);
  EXPECT_EQ(P->ButtonIndex(), 2);
  // The 0 comes from the call made after "hide", which changed visibility but no index.
  EXPECT_EQ(Async, (std::vector<int>{0, 2}));

  P->Submit("");
  P->Submit("1");
  EXPECT_THROW(P->Submit("x"), EConvertError);
  // An empty submit fires nothing and "x" throws, which leaves the one click for button 1.
  EXPECT_EQ(Server, (std::vector<int>{1}));
  EXPECT_EQ(P->ButtonIndex(), 1);
}

// Posts that no tap in the page can make: the index of a disabled or an
// invisible button, or of none. Each is refused as a disabled control's
// event is: nothing fires, the index stays, the session goes on.
TEST_F(Popup, ForgedButtonIndexesReachNoHandler) {
  // Buttons 0 and 3 can be tapped, 1 is disabled and 2 is invisible.
  AddButtons({"A", "Off", "Hidden", "D"});
  P->Buttons().Items(1)->SetEnabled(false);
  P->Buttons().Items(2)->SetVisible(false);
  std::vector<std::string> Fired;
  P->OnAsyncButtonClick = [&](TObject*, TStringList&, int I) { Fired.push_back("async " + std::to_string(I)); };
  App.SetActiveForm(Form);
  const auto CallBack = [&](const std::string& Value) {
    return App.ExecuteCallBack({{std::string(formfield::Token), "t"},
                                {std::string(formfield::CallBack), "POP.DoOnAsyncButtonClick"},
                                {std::string(formfield::Sender), "POP"},
                                {std::string(formfield::Changed), "POP,"},
                                {"POP", Value}});
  };
  const auto SubmitFrom = [&](const std::string& Value) {
    return App.ExecuteSubmit({{std::string(formfield::Token), "t"},
                              {std::string(formfield::Action), "POP"},
                              {std::string(formfield::ActionParam), Value},
                              {std::string(formfield::Changed), "POP,"},
                              {"POP", Value}});
  };
  Render();  // registers the callback
  // A valid click first moves the index to 3. The checks that it stays 3 could not be mistaken for
  // the initial 0.
  ASSERT_EQ(CallBack("3").Status, 200);
  ASSERT_EQ(Fired, (std::vector<std::string>{"async 3"}));

  struct TCase {
    std::string Value;
    int Status;
  };
  // -1 and 4 lie just outside the four buttons, and the next two are the limits of a 32-bit int.
  // These are well-formed numbers, so the request succeeds without effect. 99999999999 does not
  // fit an int and "one" is no number, so both give status 400.
  for (const TCase& C : {TCase{"1", 200}, {"2", 200}, {"-1", 200}, {"4", 200}, {"2147483647", 200},
                         {"-2147483648", 200}, {"99999999999", 400}, {"one", 400}}) {
    SCOPED_TRACE(C.Value);
    EXPECT_EQ(CallBack(C.Value).Status, C.Status);
    EXPECT_EQ(P->ButtonIndex(), 3);
    // Each way in is tried with its own handler alone. The asynchronous one is put back at the end
    // of the round for the next value.
    P->OnAsyncButtonClick = nullptr;
    P->OnButtonClick = [&](TComponent*, int I) { Fired.push_back("submit " + std::to_string(I)); };
    EXPECT_EQ(SubmitFrom(C.Value).Status, C.Status);
    EXPECT_EQ(P->ButtonIndex(), 3);
    P->OnButtonClick = nullptr;
    P->OnAsyncButtonClick = [&](TObject*, TStringList&, int I) { Fired.push_back("async " + std::to_string(I)); };
  }
  EXPECT_EQ(Fired, (std::vector<std::string>{"async 3"}));

  // A click arriving without an index of its own fires for the last one
  // taken, unless that button has been disabled since.
  CallBack("0");
  CallBack("");
  P->Buttons().Items(0)->SetEnabled(false);
  CallBack("");
  // Adds nothing to the list: button 0 is disabled by now, and no submit handler is assigned.
  SubmitFrom("0");
  EXPECT_EQ(Fired, (std::vector<std::string>{"async 3", "async 0", "async 0"}));
}

TEST_F(Popup, AsyncRedrawIsSafeInAScriptString) {
  auto* R = new TIWRegion(Form);
  R->SetName("Content");
  R->SetParent(Form);
  P->SetContentRegion(R);
  P->SetShowCloseButton(false);
  // The quote, backslash and line feed would break a quoted script string, and the closing tag
  // would end the script block around it.
  P->SetCaption("a \"b\" \\ c\nd</script>");
  P->SetShowPopup(true);
  TIWApplication::TBinding Bind(&App);
  App.CallBackResponse().Clear();
  std::unique_ptr<TIWXMLTag> Tag = P->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPhonePopup");
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  const std::string& S = App.CallBackResponse().Scripts()[0];
  // Once the C++ escapes are read, the script holds a backslash before each quote, a doubled
  // backslash, the two characters \n for the line feed, and <\/ for the start of a closing tag.
  EXPECT_TRUE(Has(S, "elc.innerHTML = \"<div class=\\\"POPCaption\\\" ><br>a \\\"b\\\" \\\\ c\\nd<\\/script><\\/div>\\r"));
  EXPECT_FALSE(Has(S, "</script>"));
  EXPECT_TRUE(Has(S, "var el = document.getElementById(\"POP\");\rif (el){\r  el.style.visibility = \"\";\r}\r"
                     "POPClassName = \"topleft\";\r"));
  // The calls come last, after the new markup and the variables they work on are in place.
  EXPECT_TRUE(S.ends_with("POPContentRegionID = \"CONTENT\";\r\rPOPShow();\rPOPInit();\rPOPInitAsync();\r]]>"));
  EXPECT_TRUE(R->Visible());

  P->SetShowPopup(false);
  App.CallBackResponse().Clear();
  P->RenderAsync(Context);
  // A hidden popup is merely hidden again. The initialisers do not follow.
  EXPECT_TRUE(App.CallBackResponse().Scripts()[0].ends_with("\r\rPOPHide();\r]]>"));
  EXPECT_FALSE(R->Visible());
}

TEST_F(Popup, RemovedReferencesAreCleared) {
  auto* R = new TIWRegion(Form);
  R->SetName("Content");
  R->SetParent(Form);
  auto* Anchor = new TIWLabel(Form);
  Anchor->SetName("Anchor");
  Anchor->SetParent(Form);
  P->SetContentRegion(R);
  P->SetPositionControl(Anchor);
  // Both are deleted while the popup still refers to them. Unless the references are cleared, the
  // rendering below would read freed objects.
  delete R;
  delete Anchor;
  EXPECT_EQ(P->ContentRegion(), nullptr);
  EXPECT_EQ(P->PositionControl(), nullptr);
  const std::string S = Render();
  EXPECT_TRUE(Has(S, "POPPositionControlID = \"\";\r"));
  EXPECT_FALSE(Has(S, "POPRegion"));
}

TEST_F(Popup, ButtonsStoreAndCopyEveryProperty) {
  TIPhonePopupButton* B = P->Buttons().Add();
  B->SetButtonType(btBack);
  B->DisabledFont().SetSize(9);
  const std::string Json = WriteComponentsToJSON(*Form);
  TIWAppForm Loaded(nullptr);
  ReadComponentsFromJSON(Loaded, Json);
  auto* L = dynamic_cast<TPEXIPhonePopup*>(Loaded.FindComponent("Pop"));
  ASSERT_NE(L, nullptr);
  // The button list travels with the popup, and its type differs from the default btDefault, so it
  // must have been read from the JSON.
  ASSERT_EQ(L->Buttons().Count(), 1);
  EXPECT_EQ(L->Buttons().Items(0)->ButtonType(), btBack);

  TIPhonePopupButton* C = P->Buttons().Add();
  C->Assign(*B);
  EXPECT_EQ(C->ButtonType(), btBack);
  EXPECT_EQ(C->DisabledFont().Size(), 9);
  // The copy stays a member of the collection that created it.
  EXPECT_EQ(C->GetOwner(), &P->Buttons());
}
