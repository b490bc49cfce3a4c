/*
 * Pins the exact text produced by the markup builders and string encoders of web/Tags.h. The tag
 * tests build a small tree through params and Contents(), then compare Render() with a literal, so
 * attribute order, letter case and quoting all count as behaviour. The encoder tests run tables of
 * input and expected output, and check the Append forms against a string that already holds text
 * or an earlier result. Tests share no objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/Tags.h"

using namespace tapkit;

TEST(HTMLTag, RendersParamsTextAndHiddenInputInOrder) {
  TIWHTMLTag Div("DIV");
  Div.AddStringParam("class", "bar");
  Div.AddIntegerParam("tabindex", -3);
  Div.Contents().AddText("<span id=\"B1Caption\">Tap &amp; go</span>\r");
  auto* Input = Div.Contents().AddTag("INPUT");
  ASSERT_NE(Input, nullptr);
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", "B1");
  Input->AddStringParam("ID", "B1_INPUT");
  Input->AddStringParam("VALUE", "a\"b");
  // INPUT is a void element, so its contents are dropped on render: "ignored" appears nowhere in
  // the expected string.
  Input->Contents().AddText("ignored");
  EXPECT_NE(dynamic_cast<TIWHTMLTag*>(Input), nullptr);

  EXPECT_EQ(Div.Render(),
            "<DIV class=\"bar\" tabindex=\"-3\"><span id=\"B1Caption\">Tap &amp; go</span>\r"
            "<INPUT TYPE=\"hidden\" NAME=\"B1\" ID=\"B1_INPUT\" VALUE=\"a&quot;b\"></DIV>");

  // Render appends.
  std::string Out = "x";
  // Text and tags share one index sequence; the span text took slot 0, so INPUT sits at 1.
  Div.Contents().TagAt(1)->Render(Out);
  EXPECT_EQ(Out, "x<INPUT TYPE=\"hidden\" NAME=\"B1\" ID=\"B1_INPUT\" VALUE=\"a&quot;b\">");
}

TEST(HTMLTag, VoidElementsOfAnyCaseHaveNoClosingTag) {
  // Matching ignores case, but the name is written back exactly as given.
  for (const char* Name : {"INPUT", "img", "Br", "META", "link", "HR"}) {
    TIWHTMLTag T(Name);
    EXPECT_EQ(T.Render(), std::string("<").append(Name).append(">")) << Name;
  }
  EXPECT_EQ(TIWHTMLTag("SPAN").Render(), "<SPAN></SPAN>");
}

TEST(HTMLTag, ParamsKeepFirstPositionAndReplaceValue) {
  TIWHTMLTag A("A");
  A.AddStringParam("href", "tel:1");
  A.AddStringParam("style", "x");
  A.AddStringParam("href", "tel:2");
  EXPECT_EQ(A.Params().Count(), 2);
  EXPECT_EQ(A.Params().GetValue("href"), "tel:2");
  // A missing name reads as an empty string, so only Has can tell it from a param whose value is
  // empty.
  EXPECT_EQ(A.Params().GetValue("missing"), "");
  EXPECT_FALSE(A.Params().Has("missing"));
  A.Params().Remove("style");
  A.Params().Remove("missing");
  // In HTML the mere presence of a boolean attribute turns it on, so true writes an empty value
  // and false must take the param out altogether.
  A.AddBoolParam("DISABLED", true);
  EXPECT_EQ(A.Render(), "<A href=\"tel:2\" DISABLED=\"\"></A>");
  A.AddBoolParam("DISABLED", false);
  EXPECT_EQ(A.Render(), "<A href=\"tel:2\"></A>");
}

TEST(HTMLTag, AttributeValuesAreEscapedContentsAreNot) {
  TIWHTMLTag T("DIV");
  T.AddStringParam("title", "a&b \"q\" <x> 'y'");
  T.Contents().AddText("<b>&amp;</b>");
  EXPECT_EQ(T.Render(), "<DIV title=\"a&amp;b &quot;q&quot; &lt;x&gt; 'y'\"><b>&amp;</b></DIV>");
  EXPECT_EQ(HTMLEncode("&&\"<>plain"), "&amp;&amp;&quot;&lt;&gt;plain");
  std::string Out = "v=";
  AppendHTMLAttribute(Out, "");
  AppendHTMLAttribute(Out, "1<2");
  EXPECT_EQ(Out, "v=1&lt;2");
}

TEST(XMLTag, SelfClosesWhenEmptyAndNestsXMLTags) {
  TIWXMLTag Control("control");
  Control.AddStringParam("id", "B1");
  Control.AddStringParam("type", "TPEXIPHONEBUTTON");
  // Unlike the HTML tag, XML keeps a false param and spells out its value.
  Control.AddBoolParam("visible", false);
  Control.AddIntegerParam("left", 12);
  EXPECT_EQ(Control.Render(), "<control id=\"B1\" type=\"TPEXIPHONEBUTTON\" visible=\"false\" left=\"12\"/>");

  auto* Child = Control.Contents().AddTag("input");
  EXPECT_NE(dynamic_cast<TIWXMLTag*>(Child), nullptr);
  Child->AddStringParam("value", "<&>");
  EXPECT_EQ(Control.Render(),
            "<control id=\"B1\" type=\"TPEXIPHONEBUTTON\" visible=\"false\" left=\"12\">"
            "<input value=\"&lt;&amp;&gt;\"/></control>");
  // No XML holds these; an HTML attribute keeps them.
  Child->AddStringParam("value", std::string("a\x01<\0\tb", 6));
  // The NUL and \x01 each become U+FFFD (bytes EF BF BD), while the tab stays because XML allows
  // it. The input is built with an explicit length of 6, or the NUL would cut it short.
  EXPECT_EQ(Child->Render(), "<input value=\"a\xEF\xBF\xBD&lt;\xEF\xBF\xBD\tb\"/>");
  TIWHTMLTag Html("INPUT");
  // The literal is split because \x01b would be read as one hex escape.
  Html.AddStringParam("value", "a\x01" "b");
  EXPECT_EQ(Html.Render(), "<INPUT value=\"a\x01" "b\">");
}

TEST(TagCollection, AddsOwnedTagsAndReportsItemKinds) {
  TIWMarkupLanguageTagCollection C(true);
  C.AddText("a");
  auto* Own = C.AddTagAsObject(TIWHTMLTag::CreateTag("BR"));
  // A null tag takes no slot, which is why the count below is 2.
  EXPECT_EQ(C.AddTagAsObject(nullptr), nullptr);
  ASSERT_EQ(C.Count(), 2);
  EXPECT_EQ(*C.TextAt(0), "a");
  EXPECT_EQ(C.TagAt(0), nullptr);
  EXPECT_EQ(C.TagAt(1), Own);
  // Asking for the wrong kind gives nullptr, just as an index out of range does.
  EXPECT_EQ(C.TextAt(1), nullptr);
  EXPECT_EQ(C.TextAt(2), nullptr);
  EXPECT_EQ(C.TagAt(-1), nullptr);
  std::string Out;
  C.Render(Out);
  EXPECT_EQ(Out, "a<BR>");
  C.Clear();
  EXPECT_TRUE(C.IsEmpty());
}

TEST(CDATA, WrapsTextAndSplitsEveryEndMarker) {
  struct Case {
    const char* In;
    const char* Out;
  };
  for (const Case& C : std::vector<Case>{
           {"", "<![CDATA[]]>"},
           {"el.innerHTML = \"<b>x</b>\";", "<![CDATA[el.innerHTML = \"<b>x</b>\";]]>"},
           {"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
           {"]]>]]>", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
           {"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
           {"]] >", "<![CDATA[]] >]]>"},
           {"a\x01" "b\x1F\tc\r\n", "<![CDATA[a\\u0001b\\u001F\tc\r\n]]>"},
           {"\xEF\xBF\xBF]]>\x02", "<![CDATA[\\uFFFF]]]]><![CDATA[>\\u0002]]>"},
           // Other characters of that lead byte, and one cut short, stay.
           {"\xEF\xBB\xBFok\xEF\xBF", "<![CDATA[\xEF\xBB\xBFok\xEF\xBF]]>"},
           // Marks past a run of plain text, and at its very end.
           {"abcdefg]]>hijklmn\x01", "<![CDATA[abcdefg]]]]><![CDATA[>hijklmn\\u0001]]>"},
           {"abcdefgh]]", "<![CDATA[abcdefgh]]]]>"},
       }) {
    std::string Out;
    AppendCDATA(Out, C.In);
    EXPECT_EQ(Out, C.Out) << C.In;
  }
}

TEST(URLQueryEncode, KeepsAValueInsideItsQueryField) {
  struct TCase {
    std::string In, Out;
  };
  // Encoding works byte by byte: U+00E9 is C3 A9 in UTF-8 and gives %C3%A9. That row needs narrow
  // literals compiled as UTF-8. Space becomes %20, and a real plus becomes %2B, since form
  // decoding reads a bare plus as a space.
  const TCase Cases[] = {
      {"", ""},
      {"AZaz09-._~!$'()*,;:@", "AZaz09-._~!$'()*,;:@"},
      {"a b&c=d#e?f+g%h/i", "a%20b%26c%3Dd%23e%3Ff%2Bg%25h%2Fi"},
      {"<\"\r\n>", "%3C%22%0D%0A%3E"},
      {"\u00e9\u20ac", "%C3%A9%E2%82%AC"},
      {std::string("\0\xff", 2), "%00%FF"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(URLQueryEncode(C.In), C.Out) << C.In;
  std::string Out = "q=";
  AppendURLQueryEncode(Out, "x y");
  EXPECT_EQ(Out, "q=x%20y");
}

TEST(JSStringEscape, EscapesWhatWouldEndOrBreakALiteral) {
  struct Case {
    std::string In, Out;
  };
  // A slash is escaped only after "<", which keeps "</script>" from closing the surrounding
  // element; script reads "\/" as a plain slash. U+2028 and U+2029 are matched on all three bytes,
  // so the bullet E2 80 A2, sharing the first two, stays.
  for (const Case& C : std::vector<Case>{
           {"plain text", "plain text"},
           {"", ""},
           {"a\\b", "a\\\\b"},
           {"say \"hi\"", "say \\\"hi\\\""},
           {"it's", "it\\'s"},
           {"l1\r\nl2", "l1\\r\\nl2"},
           {"</script><script>", "<\\/script><script>"},
           {"a/b </ /", "a/b <\\/ /"},
           {"x\xE2\x80\xA8y\xE2\x80\xA9z", "x\\u2028y\\u2029z"},
           {"\xE2\x80\xA2 \xE2\x82\xAC", "\xE2\x80\xA2 \xE2\x82\xAC"},  // other characters stay
           {"end\xE2\x80", "end\xE2\x80"},
           {"tab\there", "tab\there"},
           // XML carries none of these, not even in CDATA: the callback's
           // answer would be unreadable with all its updates.
           {std::string("n\0l\x01\x1F\x0B", 6), "n\\u0000l\\u0001\\u001F\\u000B"},
           {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\\uFFFE\\uFFFF\xEF\xBF\xBD"},
           {"\x7F\xEF\xBF", "\x7F\xEF\xBF"},
       }) {
    EXPECT_EQ(JSStringEscape(C.In), C.Out) << C.In;
  }
  // The opening quote already in the string must stay bare; only the appended quote gains a
  // backslash.
  std::string Out = "\"";
  AppendJSStringEscape(Out, "a\"b");
  EXPECT_EQ(Out, "\"a\\\"b");
}
