// The shared rendering helpers: the literal texts every control emits alike,
// callback registration, the script-file request and the update tag.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "base/ZUdErozoRender.h"
#include "web/Application.h"
#include "web/Controls.h"

using namespace tapkit;

namespace {

// Gives the tests a form, a control named Ctrl1 on it, and a rendering context over a fresh page.
// Form and Control are plain pointers that the fixture itself never deletes, so a test may delete
// Control, as the callback test does.
class RenderHelpers : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, not in the order written here. App
  // must therefore stay above Form, Form above Control, and Page above Context, or a constructor
  // would receive an object that does not exist yet.
  RenderHelpers() : Form(new TIWAppForm(&App)), Control(new TIWControl(Form)), Context(&App, Page) {
    Control->SetName("Ctrl1");
    Control->SetParent(Form);
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TIWControl* Control;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// The helpers append to a string they are handed. Starting from an empty one lets a test compare
// the complete output, so a stray character before or after the expected text fails too.
std::string Str(const std::function<void(std::string&)>& F) {
  std::string S;
  F(S);
  return S;
}

}  // namespace

TEST_F(RenderHelpers, ServerClickClosesWithTheValueText) {
  // The cases below pass the literal CTRL1, so this pins that it really is the name the control
  // renders under: Ctrl1 in upper case.
  ASSERT_EQ(Control->HTMLName(), "CTRL1");
  // Index and CbState come out without quotes, so the script reads them as variables at click
  // time, while the other values are string literals. The lines end with a lone carriage return.
  const std::pair<std::string_view, std::string> Cases[] = {
      {submitvalue::Empty, "  return SubmitClick(\"CTRL1\", \"\", true, \"\");\r"},
      {submitvalue::Left, "  return SubmitClick(\"CTRL1\", \"Left\", true, \"\");\r"},
      {submitvalue::Right, "  return SubmitClick(\"CTRL1\", \"Right\", true, \"\");\r"},
      {submitvalue::Item, "  return SubmitClick(\"CTRL1\", \"item\", true, \"\");\r"},
      {submitvalue::Image, "  return SubmitClick(\"CTRL1\", \"image\", true, \"\");\r"},
      {submitvalue::Index, "  return SubmitClick(\"CTRL1\", index, true, \"\");\r"},
      {submitvalue::CbState, "  return SubmitClick(\"CTRL1\", cbstate, true, \"\");\r"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Str([&Case](std::string& S) { AppendServerClick(S, "CTRL1", Case.first); }), Case.second);

  // With the last argument true, the text stops after "else", so the ordinary submit statement
  // that follows becomes the else branch. Changing the order of the two parts would break the
  // script.
  EXPECT_EQ(Str([](std::string& S) { AppendServerClick(S, "B1", submitvalue::Empty, true); }),
            " if (typeof SubmitNextFile == \"function\") {\r SubmitNextFile('B1','');return true;\r } else \r"
            "  return SubmitClick(\"B1\", \"\", true, \"\");\r");
}

TEST_F(RenderHelpers, AsyncClickNamesEventObjectAndCallBack) {
  // The object name goes in bare, as a script identifier, while control and method are joined by a
  // dot inside quotes. That joined form, here B1.DoOnAsyncButtonClick, is also the key under which
  // callbacks are looked up.
  EXPECT_EQ(Str([](std::string& S) { AppendAsyncClick(S, "onClick", "B1IWCL", "B1", "DoOnAsyncButtonClick"); }),
            "processAjaxEvent('onClick', B1IWCL,'B1.DoOnAsyncButtonClick',true, null, true);");
  EXPECT_EQ(Str([](std::string& S) { AppendAsyncClick(S, "onDrag", "X", "T", "DoOnAsyncDrag"); }),
            "processAjaxEvent('onDrag', X,'T.DoOnAsyncDrag',true, null, true);");
}

TEST_F(RenderHelpers, AnAssignedAsyncEventEmptiesTheServerSnippet) {
  struct TCase {
    bool Server, Async, WantServer, WantAsync;
  };
  // The last row is the deciding one: with both events assigned, the asynchronous snippet is
  // produced and the server snippet stays empty.
  const TCase Cases[] = {
      {false, false, false, false}, {true, false, true, false}, {false, true, false, true}, {true, true, false, true}};
  for (const TCase& C : Cases) {
    TClickEvent E;
    E.HasServer = C.Server;
    E.HasAsync = C.Async;
    E.Closing = submitvalue::Left;
    E.Method = "DoOnAsyncLeftButtonClick";
    const TClickSnippets S = ClickSnippets(*Control, E);
    // The flags are streamed into the message because the line number alone would not tell which
    // row of the table failed.
    EXPECT_EQ(!S.Server.empty(), C.WantServer) << C.Server << C.Async;
    EXPECT_EQ(!S.Async.empty(), C.WantAsync) << C.Server << C.Async;
  }
  // No event name is set here, so the expected onClick comes from the default of TClickEvent. The
  // object name is asked from the control instead of being spelled out.
  TClickEvent E;
  E.HasAsync = true;
  E.Method = "DoOnAsyncButtonClick";
  EXPECT_EQ(ClickSnippets(*Control, E).Async,
            "processAjaxEvent('onClick', " + Control->HTMLControlImplementation().GetIWCLName() +
                ",'CTRL1.DoOnAsyncButtonClick',true, null, true);");
}

TEST_F(RenderHelpers, ClickFunctionForms) {
  TStringList Lines{"alert('a');", "x = 1;"};
  TStringList None;
  // Each pair has one half filled, the shape that ClickSnippets yields when a single event is
  // assigned.
  const TClickSnippets Async{"ASYNC;", ""};
  const TClickSnippets Server{"", "  return SERVER;\r"};

  // The body is the script lines, a carriage return, the async part, another carriage return and
  // the server part. Empty parts keep their separators, which is why the second case shows three
  // carriage returns in a row before SERVER.
  EXPECT_EQ(Str([&](std::string& S) { AppendClickScript(S, "B1", Lines, Async); }),
            "<script>\rfunction B1btClick(){\ralert('a');\r\nx = 1;\r\n\rASYNC;\r\r}\r</script>\r");
  EXPECT_EQ(Str([&](std::string& S) { AppendClickScript(S, "B1", None, Server); }),
            "<script>\rfunction B1btClick(){\r\r\r  return SERVER;\r\r}\r</script>\r");
  // Button "l" selects the first pair of lines and snippets, and other values fall to the second
  // pair. Unlike the single-target form, no separator is put between the lines and the snippet.
  EXPECT_EQ(Str([&](std::string& S) { AppendTwoTargetClickScript(S, "H1", Lines, Async, None, Server); }),
            "<script>\rfunction H1btClick(ctrl,button){\r  if (button == \"l\"){\r"
            "alert('a');\r\nx = 1;\r\nASYNC;"
            "  } else {\r  return SERVER;\r  }\r}\r</script>\r");
  // The attribute must call the same name the script above defines, the control name followed by
  // btClick.
  EXPECT_EQ(Str([](std::string& S) { AppendClickAttribute(S, "B1"); }), " onclick=\"B1btClick();\"");
}

TEST_F(RenderHelpers, ChangedControlRegistration) {
  // The name is added with a trailing comma, and the containsName guard keeps a control that
  // changes twice from being listed twice.
  EXPECT_EQ(Str([](std::string& S) { AppendChangedControl(S, "SW1"); }),
            "  if (!containsName(\"SW1\")) {\r \t window.ChangedControls += \"SW1,\";\r}\r");
}

TEST_F(RenderHelpers, GradientAndFontText) {
  const TIPhoneButtonAppearance A;
  // Two stops at the same position 0.5 give a sharp edge halfway instead of a smooth blend, which
  // makes the glossy look.
  EXPECT_EQ(Str([&](std::string& S) { AppendGlossyBackground(S, NormalColors(A)); }),
            " background-image: -webkit-gradient(linear, left top, left bottom, from(#8EA4C1), "
            "color-stop(0.5, #5877A2), color-stop(0.5, #476999), to(#4A6C9B));\r");
  // This variant yields the bare gradient value, without property name or semicolon, so it can be
  // placed inside a larger declaration.
  EXPECT_EQ(Str([&](std::string& S) { AppendGlossyGradient(S, HotColors(A), GradientDiagonal); }),
            "-webkit-gradient(linear, left top, right bottom, from(#74809D), color-stop(0.5, #465885), "
            "color-stop(0.5, #283D6C), to(#283D6F))");
  // The last argument replaces the single space that otherwise leads the declaration.
  EXPECT_EQ(Str([&](std::string& S) { AppendGlossyBackground(S, DisabledColors(A), GradientVertical, "\t"); }),
            "\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(#FFFFFF), "
            "color-stop(0.5, #FFFFFF), color-stop(0.5, #FFFFFF), to(#D0D0D0));\r");
  // Colour numbers hold red in the lowest byte, so the bytes are swapped for the page: 13483184 is
  // hex CDBCB0 and is written as #B0BCCD.
  EXPECT_EQ(Str([](std::string& S) { AppendBarGradient(S, 13483184, 10650733); }),
            "-webkit-gradient(linear, left top, left bottom, from(#B0BCCD), to(#6D84A2))");

  TIWFont F;
  F.SetSize(17);
  F.SetStyle(fsBold);
  F.SetFontName("Helvetica");
  // The first part is taken from the font itself, so the test fixes just what the helper adds: a
  // line with the size in pixels.
  EXPECT_EQ(Str([&](std::string& S) { AppendFontText(S, F, &App.Browser()); }),
            F.FontToStringStyle(&App.Browser(), nullptr) + "\r font-size: 17px;\r");
}

TEST(ButtonRadius, ByShape) {
  EXPECT_EQ(ButtonRadius(btRound), 14);
  EXPECT_EQ(ButtonRadius(btSquare), 0);
  EXPECT_EQ(ButtonRadius(btDefault), 6);
  EXPECT_EQ(ButtonRadius(btBack), 6);
}

TEST_F(RenderHelpers, PhoneBrowserIsNeitherChromeNorAndroid) {
  // The decision is by exclusion: a browser naming neither Chrome nor Android counts as a phone,
  // so even an empty user agent gives true.
  const std::pair<std::string, bool> Cases[] = {
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
       "Version/17.0 Mobile/15E148 Safari/604.1",
       true},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36", false},
      {"Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36", false},
      {"mozilla (chrome; android)", true},  // the test is case-sensitive
      {"", true},
  };
  for (const auto& [UA, Phone] : Cases) {
    EXPECT_EQ(IsPhoneBrowser(UA), Phone) << UA;
    // Context was built before this loop, so its overload must read the user agent at the time of
    // the call to follow the change.
    App.Browser().SetUserAgent(UA);
    EXPECT_EQ(IsPhoneBrowser(Context), Phone) << UA;
  }
}

TEST_F(RenderHelpers, ScriptFileNeedsTheHTML40PageContext) {
  RequireScriptFile(Context, "/js/QVOISCROLL.js");
  ASSERT_EQ(Page.ScriptFiles().size(), 1u);
  EXPECT_EQ(Page.ScriptFiles()[0], "/js/QVOISCROLL.js");

  // A page that derives from the general page context but not from the HTML 4.0 one. Asking it for
  // a script file must raise an error, not drop the request silently.
  struct TOtherPage : TIWPageContext {};
  TOtherPage Other;
  TIWCompContext OtherContext(&App, Other);
  EXPECT_THROW(RequireScriptFile(OtherContext, "/js/QVOISCROLL.js"), EInvalidCast);
}

TEST_F(RenderHelpers, CallBackIsOwnedByTheControl) {
  int Calls = 0;
  RegisterControlCallBack(Context, *Control, "DoOnAsyncClick", [&](TStringList&) { ++Calls; });
  // Registering the same name twice is allowed and does not raise.
  RegisterControlCallBack(Context, *Control, "DoOnAsyncClick", [&](TStringList&) { Calls += 10; });
  EXPECT_TRUE(App.HasCallBack("CTRL1.DoOnAsyncClick"));
  // Destroying the control must withdraw its callback. Otherwise the application, which lives on,
  // would keep a handler for a control that is gone. Calls stays 0 because registering runs no
  // handler.
  delete Control;
  EXPECT_FALSE(App.HasCallBack("CTRL1.DoOnAsyncClick"));
  EXPECT_EQ(Calls, 0);
}

// The page calls the method the event names, and that is the one registered.
TEST_F(RenderHelpers, WiredClickEventRegistersTheMethodItsSnippetCalls) {
  int Calls = 0;
  TClickEvent Event;
  Event.HasAsync = true;
  Event.Method = "DoOnAsyncTap";
  const TClickSnippets S = WireClickEvent(Context, *Control, Event, [&](TStringList&) { ++Calls; });
  EXPECT_NE(S.Async.find("'CTRL1.DoOnAsyncTap'"), std::string::npos) << S.Async;
  EXPECT_TRUE(S.Server.empty());
  EXPECT_TRUE(App.HasCallBack("CTRL1.DoOnAsyncTap"));
}

TEST_F(RenderHelpers, LibraryScriptIsServedAndAskedFor) {
  // Looks up the very URL the page will request, so that serving and asking cannot drift apart.
  const TIWServerInternalFiles::TFile* F = TIWServerInternalFiles::Find(ScrollScript().URL());
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->ResourceName, "IW_JS_QVOISCROLL");
  ScrollScript().Require(Context);
  EXPECT_EQ(Page.ScriptFiles(), std::vector<std::string>{"/js/QVOISCROLL.js"});
}

TEST_F(RenderHelpers, HiddenFieldParametersInOrder) {
  TIWHTMLTag Tag("DIV");
  Tag.Contents().AddText("x");
  const std::string Value = "true";
  // The value is passed by pointer so that it can be absent: without one the VALUE attribute is
  // left out altogether, as for SW2, which differs from an empty value. Fields go after the
  // content already in the tag.
  AddHiddenField(Tag, "SW1", &Value);
  AddHiddenField(Tag, "SW2");
  EXPECT_EQ(Tag.Render(),
            "<DIV>x<INPUT TYPE=\"hidden\" NAME=\"SW1\" ID=\"SW1_INPUT\" VALUE=\"true\">"
            "<INPUT TYPE=\"hidden\" NAME=\"SW2\" ID=\"SW2_INPUT\"></DIV>");
}

TEST_F(RenderHelpers, UpdateStatements) {
  // The caption is taken as ready markup, so &amp; is not escaped again. A closing tag is written
  // with a backslash before the slash, which script reads as the same text but which cannot end a
  // script block early.
  EXPECT_EQ(Str([](std::string& S) { AppendCaptionStatement(S, "B1", "Hi &amp; <b>there</b>"); }),
            "var el = document.getElementById(\"B1Caption\");\rif (el){\r"
            "  el.innerHTML = \"Hi &amp; <b>there<\\/b>\";\r}\r");
  // With false the "var" is omitted and an existing variable is assigned. The element id is the
  // two parts joined, H1 and Left, and quotes and line feeds in the text are escaped to keep the
  // string literal on one line.
  EXPECT_EQ(Str([](std::string& S) { AppendInnerHTMLStatement(S, "elL", false, "H1", "Left", "say \"hi\"\n"); }),
            "elL = document.getElementById(\"H1Left\");\rif (elL){\r  elL.innerHTML = \"say \\\"hi\\\"\\n\";\r}\r");
  EXPECT_EQ(Str([](std::string& S) { AppendVisibilityStatement(S, "SW1", true); }),
            "document.getElementById(\"SW1\").style.visibility = \"\";");
  EXPECT_EQ(Str([](std::string& S) { AppendVisibilityStatement(S, "SW1", false); }),
            "document.getElementById(\"SW1\").style.visibility = \"hidden\";");
}

// Shown is "" (not "visible"), so that an element in a hidden container stays hidden.
TEST_F(RenderHelpers, GuardedVisibilityAndStyleStatements) {
  EXPECT_EQ(Str([](std::string& S) { AppendGuardedVisibility(S, "del", "E1", "DIV", true); }),
            "var del = document.getElementById(\"E1DIV\");\rif (del){\r  del.style.visibility = \"\";\r}\r");
  EXPECT_EQ(Str([](std::string& S) { AppendGuardedVisibility(S, "el", "P1", "", false); }),
            "var el = document.getElementById(\"P1\");\rif (el){\r  el.style.visibility = \"hidden\";\r}\r");
  EXPECT_EQ(Str([](std::string& S) { AppendStyleStatement(S, "E1DIV", "top", "12px"); }),
            "document.getElementById(\"E1DIV\").style.top = \"12px\";");
  // The offset is spliced in as a script expression, so the width is measured in the browser when
  // the statement runs.
  EXPECT_EQ(Str([](std::string& S) { AppendTransformStatement(S, "  ", "b", windowoffset::Right); }),
            "  b.style.webkitTransform = \"translate3d(\" + window.innerWidth + \"px, 0px, 0px)\";\r");
}

TEST_F(RenderHelpers, UpdateTagQueuesItsScriptOnTheCurrentApplication) {
  // Makes App the current application for this scope, since the update script is queued on the
  // current application.
  TIWApplication::TBinding Bind(&App);
  // Starts from an empty response, so the count of one below can come from this update alone.
  App.CallBackResponse().Clear();
  std::unique_ptr<TIWXMLTag> Tag =
      RenderUpdateTag(Context, *Control, "TPEXIPHONETEST", [](std::string& S) { S += "a();]]>b();"; });
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Tag(), "control");
  EXPECT_EQ(Tag->Params().Items()[0], (std::pair<std::string, std::string>("id", "CTRL1")));
  EXPECT_EQ(Tag->Params().Items()[1], (std::pair<std::string, std::string>("type", "TPEXIPHONETEST")));
  EXPECT_TRUE(Tag->Params().Has("visible"));
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  EXPECT_EQ(App.CallBackResponse().Scripts()[0], "<![CDATA[a();]]>b();]]>");
}

TEST_F(RenderHelpers, FailedUpdateYieldsNoTagAndQueuesNothing) {
  {
    TIWApplication::TBinding Bind(&App);
    App.CallBackResponse().Clear();
    // An exception from the writer is caught inside and turned into a null tag, and text written
    // so far must not reach the queue.
    EXPECT_EQ(RenderUpdateTag(Context, *Control, "T", [](std::string&) { throw std::runtime_error("boom"); }),
              nullptr);
    EXPECT_TRUE(App.CallBackResponse().Scripts().empty());
  }
  // No application bound to the thread: nowhere to queue the script.
  ASSERT_EQ(TIWApplication::Current(), nullptr);
  // The writer succeeds this time, so the null result comes from the missing application alone.
  EXPECT_EQ(RenderUpdateTag(Context, *Control, "T", [](std::string& S) { S += "a();"; }), nullptr);
}
