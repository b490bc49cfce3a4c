// The list: properties and setter rules, the rows of each configuration,
// the row markup, the script and style blocks with their conditions, the
// bar-height sum, posted values, the 400 ms guard on the server clock, the
// asynchronous row operations, the request cycle, the form file and the
// design-time preview.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoFooter.h"
#include "controls/ZUDErozoHeader.h"
#include "controls/ZUDErozoList.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestPaint.h"
#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Returns what stands after the first From and before the next To. The search for To starts behind
// From, so an earlier To is passed over. A missing From gives a marker text that no expectation
// equals, and a missing To gives everything up to the end.
std::string Between(const std::string& Text, const std::string& From, const std::string& To) {
  const size_t A = Text.find(From);
  if (A == std::string::npos) return "<no " + From + ">";
  const size_t B = Text.find(To, A + From.size());
  return Text.substr(A + From.size(), B == std::string::npos ? std::string::npos : B - A - From.size());
}

// A bar of the menu's class name; the list knows the bars by name only.
class TMenuStandIn : public TIWControl {
 public:
  explicit TMenuStandIn(TComponent* AOwner) : TIWControl(AOwner) {}
  // The static inside the function is built on the first call and then shared, so the class has
  // one TClass object, with a link to its base class.
  static const TClass& StaticClass() {
    static const TClass C("TPEXIPhoneMenu", &TIWControl::StaticClass());
    return C;
  }
  // Virtual, so code that holds the control as a base pointer still gets this class's name, which
  // is what the bar-height sum compares.
  const TClass& ClassType() const override { return StaticClass(); }
};

// A header under another name: not a bar for the list.
class TMyHeader : public TPEXIPhoneHeader {
 public:
  // Inherits all behaviour of the header. Just the class name differs, so a test that leaves it
  // out of the sum shows that the name counts and not the descent.
  explicit TMyHeader(TComponent* AOwner) : TPEXIPhoneHeader(AOwner) {}
  static const TClass& StaticClass() {
    static const TClass C("TMyHeader", &TPEXIPhoneHeader::StaticClass());
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
};

// Gives each test a new application, form and list. The list is named List1, which becomes LIST1
// in the markup, so item 1 has the element id LIST11 and item 12 would have LIST112.
class List : public ::testing::Test {
 protected:
  // The form must exist before the list that it owns, and App before both. Setting the parent puts
  // the list into the control tree that the bar-height sum walks.
  List() : Form(new TIWAppForm(&App)), L(new TPEXIPhoneList(Form)), Context(&App, Page) {
    L->SetName("List1");
    L->SetParent(Form);
    App.SetActiveForm(Form);
  }
  // The clock is set through a free function and outlives the fixture. A test may install a lambda
  // that refers to its own local variable, gone by the time this runs, so the clock is reset here
  // even when the test has failed.
  ~List() override { SetClock({}); }

  // The new items get the captions "Item 0", "Item 1" and so on, counted from the items already
  // there.
  void AddItems(int Count) {
    for (int I = 0; I < Count; ++I) L->Items().Add();
  }
  // Rendering does more than return text: it sets CurrentItemCount to the rows put into the page
  // and registers the list's callbacks. Some tests therefore call it and drop the result.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = L->RenderHTML(Context);
    return LeadingText(*Tag);
  }
  // What follows the style block: the scroller and its rows.
  std::string Rows() {
    const std::string T = Render();
    // The 9 is the length of "</style>\r", eight characters and the carriage return, so the result
    // begins with the scroller's opening tag.
    return T.substr(T.find("</style>\r") + 9);
  }
  std::string Script() { return Between(Render(), "<script type=\"text/javascript\">\r", "</script>\r"); }
  // Takes the scripts and empties the queue, so a call returns what was queued since the previous
  // call. Call it once to drop scripts a test does not care about.
  std::vector<std::string> Queued() {
    std::vector<std::string> S = App.CallBackResponse().Scripts();
    App.CallBackResponse().Clear();
    return S;
  }
  // The browser call that reaches a server method. Event is the name sent along, and the method is
  // addressed by the name under which rendering registers it, such as LIST1.DoOnAsyncItemClick.
  std::string Ajax(const std::string& Event, const std::string& Method) const {
    return "processAjaxEvent('" + Event + "', " + L->HTMLControlImplementation().GetIWCLName() + ",'LIST1." +
           Method + "',true, null, true);";
  }

  // Members are built in the order they are declared here, not in the order of the initializer
  // list. App must stay ahead of Form and Page ahead of Context, because the later ones take their
  // addresses. The "t" is the token that the posted requests must carry.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneList* L;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

const std::string Scroller = "\t<div id=\"LIST1scroller\" onclick=\"LIST1Touch(event, this);LIST1Click(event,this);\">\r";
const std::string Plain = "<div class='caption'><span class='text'>";

// The markup of a row that has a caption and nothing else: no image, chevron, value or notes, and
// not selected.
std::string Row(int I, const std::string& Caption) {
  return "<li id=\"LIST1" + std::to_string(I) + "\">\r" + Plain + Caption + "</span></div></li>\r";
}
// Begins by closing the list of the rows above, so the expected texts do not close it themselves.
// The extra-items row then has a list of its own, the last one in the scroller. When hidden, the
// row stays in the markup so that a script can show it later.
std::string Extra(bool Visible, const std::string& Caption = "Load more items") {
  return std::string("</ul>\r<ul><li id=\"LIST1EX\"") + (Visible ? "" : "style=\"display:none;\"") +
         "><div class=\"caption\"><span class=\"text\">" + Caption + "</span></div></li></ul>";
}
// A section header is a div between the lists, not a list row, but it takes its number from the
// same index as the rows.
std::string Section(int I, const std::string& Caption) {
  return "<div class=\"section\" id=\"LIST1" + std::to_string(I) + "\">" + Caption + "</div>\r";
}

}  // namespace

TEST_F(List, DefaultsPublishedPropertiesAndSetterRules) {
  EXPECT_EQ(L->Align(), alClient);
  EXPECT_EQ(L->AsyncLoadCaption(), "Load more items");
  EXPECT_EQ(L->AsyncLoadCount(), 1);
  EXPECT_EQ(L->BGColor(), clNone);
  EXPECT_EQ(L->BGColorTo(), clNone);
  EXPECT_EQ(L->BorderColor(), 0x999999);
  EXPECT_EQ(L->DeviceOrientation(), doAutoHandle);
  EXPECT_EQ(L->InitialItemCount(), 0);
  EXPECT_EQ(L->ListType(), ltNormal);
  EXPECT_EQ(L->SelectedIndex(), -1);
  EXPECT_EQ(L->Items().Count(), 0);
  EXPECT_TRUE(L->ScriptEvents().ItemClick().IsEmpty());

  const TClass& C = TPEXIPhoneList::StaticClass();
  std::vector<std::string> Own;
  // Collects the names in the order in which the class declares them, so the comparison below
  // checks the order as well as the set.
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  EXPECT_EQ(Own, (std::vector<std::string>{"Align", "AsyncLoadCaption", "AsyncLoadCount", "BGColor", "BGColorTo",
                                            "BorderColor", "DeviceOrientation", "InitialItemCount", "ItemAppearance",
                                            "Items", "ListType", "ScriptEvents", "SelectedIndex"}));
  // Declared -1, so that the constructor's 0 is written to the form file.
  EXPECT_EQ(C.FindProperty("InitialItemCount")->Default, TPropValue(int64_t{-1}));
  // The value is 0 and the declared default is -1, so the property counts as changed on a new
  // list.
  EXPECT_FALSE(C.FindProperty("InitialItemCount")->IsDefault(*L));
  EXPECT_EQ(C.FindProperty("BGColor")->Default, TPropValue(int64_t{clNone}));
  EXPECT_EQ(C.FindProperty("SelectedIndex")->Default, TPropValue(int64_t{-1}));
  TComponent Owner(nullptr);
  // The class can be created from its name alone, as reading a form file requires. The cast fails
  // both for a null result and for an object of another class.
  EXPECT_NE(dynamic_cast<TPEXIPhoneList*>(CreateComponent("TPEXIPhoneList", &Owner)), nullptr);

  // Anything below -1 ends as -1, which means no selection.
  L->SetSelectedIndex(-2);
  EXPECT_EQ(L->SelectedIndex(), -1);
  L->SetSelectedIndex(99);  // no upper bound
  EXPECT_EQ(L->SelectedIndex(), 99);
  // A negative initial count ends as 0, the value that renders all items.
  L->SetInitialItemCount(-1);
  EXPECT_EQ(L->InitialItemCount(), 0);
  L->SetInitialItemCount(7);
  EXPECT_EQ(L->InitialItemCount(), 7);
  // Before a rendering the current count simply follows the initial count, here 7 for a list that
  // has no items at all. Rendering later brings it down to what is there.
  EXPECT_EQ(L->CurrentItemCount(), 7);
}

TEST_F(List, ItemsNameThemselvesCopyAndTellTheList) {
  AddItems(3);
  EXPECT_EQ(L->Items().Items(0)->Caption(), "Item 0");
  EXPECT_EQ(L->Items().Items(2)->Caption(), "Item 2");
  EXPECT_EQ(L->Items().Items(2)->GetOwner(), &L->Items());
  EXPECT_EQ(L->Items().GetOwner(), L);
  TIPhoneListItem* A = L->Items().Items(1);
  // Without a caption the display name falls back to "Item " and the item's index.
  A->SetCaption("");
  EXPECT_EQ(A->DisplayName(), "Item 1");

  TIPhoneListItem* B = L->Items().Items(0);
  B->SetCaption("Wi-Fi");
  B->Data().Add("ssid=home");
  B->SetDetail(true);
  B->SetImage("w.png");
  B->SetName("wifi");
  B->SetNotes("n");
  B->SetSection(true);
  B->SetTag(7);
  B->SetValue("On");
  // Copies all nine properties set above, the Data lines among them. The item keeps its own place
  // in the collection.
  A->Assign(*B);
  EXPECT_EQ(A->Caption(), "Wi-Fi");
  EXPECT_EQ(A->Data().Text(), "ssid=home\r\n");
  EXPECT_TRUE(A->Detail());
  EXPECT_EQ(A->Image(), "w.png");
  EXPECT_EQ(A->Name(), "wifi");
  EXPECT_EQ(A->Notes(), "n");
  EXPECT_TRUE(A->Section());
  EXPECT_EQ(A->Tag(), 7);
  EXPECT_EQ(A->Value(), "On");
  TStringList Other;
  A->Assign(Other);  // any other source: nothing
  EXPECT_EQ(A->Caption(), "Wi-Fi");

  // The shown texts and every change of the collection mark the list
  // changed, so that an asynchronous answer carries its update.
  Render();
  // The deletion stands last because it removes item 0. A was item 1 and remains valid, which the
  // image check below relies on.
  const std::vector<std::function<void()>> Changes = {[&] { A->SetCaption("x"); }, [&] { A->SetNotes("x"); },
                                                     [&] { A->SetValue("x"); }, [&] { L->Items().Add(); },
                                                     [&] { L->Items().Delete(0); }};
  for (size_t N = 0; N < Changes.size(); ++N) {
    // Each change runs in a request of its own, so the update in one answer cannot stem from the
    // change before it. Capturing N by reference is fine because the callback runs within the same
    // pass of the loop.
    App.RegisterCallBack("Change", [&](TStringList&) { Changes[N](); });
    const TRequestResult R =
        App.ExecuteCallBack({{std::string(formfield::CallBack), "Change"}, {std::string(formfield::Token), "t"}});
    EXPECT_TRUE(Has(R.Body, "<control id=\"LIST1\"")) << N << R.Body;
  }
  // An image change does not mark the list. A handler that sets only the image has to call
  // AsyncItemUpdate itself to bring it into the page.
  App.RegisterCallBack("Change", [&](TStringList&) { A->SetImage("y.png"); });
  EXPECT_FALSE(Has(App.ExecuteCallBack({{std::string(formfield::CallBack), "Change"}, {std::string(formfield::Token), "t"}}).Body,
                   "<control"));
}

TEST_F(List, RowsOfEachConfiguration) {
  struct TCase {
    const char* Name;
    std::vector<bool> Sections;  // one per item: true for a section header
    // 0 renders all items, as does a count equal to or above the number of items. A value in
    // between cuts the list and shows the extra-items row.
    int Initial;
    std::string Expected;  // after the scroller's opening tag
  };
  // Even the empty list is written with two ul elements. The script that adds a row takes the last
  // list but one, so this keeps a place for the first row.
  const std::vector<TCase> Cases = {
      {"empty", {}, 0, "<ul><div style=\"height:0px;\">&nbsp;</div></ul><ul></ul>\t</div>\r"},
      {"all rendered", {false, false}, 0, "<ul>\r" + Row(0, "Item 0") + Row(1, "Item 1") + Extra(false) + "\t</div>\r"},
      {"initial count equal to the items", {false, false}, 2,
       "<ul>\r" + Row(0, "Item 0") + Row(1, "Item 1") + Extra(false) + "\t</div>\r"},
      {"initial count above the items", {false, false}, 5,
       "<ul>\r" + Row(0, "Item 0") + Row(1, "Item 1") + Extra(false) + "\t</div>\r"},
      {"in parts", {false, false, false, false, false, false, false, false, false, false}, 3,
       "<ul>\r" + Row(0, "Item 0") + Row(1, "Item 1") + Row(2, "Item 2") + Extra(true) + "\t</div>\r"},
      {"section header at the start", {true, false, false}, 0,
       Section(0, "Item 0") + "<ul>\r" + Row(1, "Item 1") + Row(2, "Item 2") + Extra(false) + "\t</div>\r"},
      {"two section headers in a row", {false, true, true, false}, 0,
       "<ul>\r" + Row(0, "Item 0") + "</ul><br>\r" + Section(1, "Item 1") + Section(2, "Item 2") + "<ul>\r" +
           Row(3, "Item 3") + Extra(false) + "\t</div>\r"},
      // A header at the end keeps an (empty) list for rows to come and the
      // extra-items row, so that a list cut after a header can load the rest.
      {"section header last", {false, true}, 0,
       "<ul>\r" + Row(0, "Item 0") + "</ul><br>\r" + Section(1, "Item 1") + "<ul>\r" + Extra(false) + "\t</div>\r"},
      {"cut right after a section header", {false, true, false, false}, 2,
       "<ul>\r" + Row(0, "Item 0") + "</ul><br>\r" + Section(1, "Item 1") + "<ul>\r" + Extra(true) + "\t</div>\r"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // One list serves all cases, so the items and the initial count are set anew before each
    // rendering.
    L->Items().Clear();
    for (bool S : C.Sections) L->Items().Add()->SetSection(S);
    L->SetInitialItemCount(C.Initial);
    const std::string R = Rows();
    // An assertion that ends the test, because the next line cuts the text by the scroller's
    // length and would compare nonsense if the start were different.
    ASSERT_EQ(R.rfind(Scroller, 0), 0u) << R;
    EXPECT_EQ(R.substr(Scroller.size()), C.Expected);
    // The page shows what was rendered.
    const int Shown = C.Initial > 0 && C.Initial < int(C.Sections.size()) ? C.Initial : int(C.Sections.size());
    // Ten items with an initial count of 3 give 3, while two items with a count of 5 give 2.
    // Section headers are counted too: the list cut right after its header reports 2.
    EXPECT_EQ(L->CurrentItemCount(), Shown);
  }
}

TEST_F(List, RowMarkup) {
  AddItems(3);
  // Item 1 gets every optional part, while item 0 stays bare for the hook check further down.
  TIPhoneListItem* I = L->Items().Items(1);
  I->SetCaption("Say \"hi\"");
  I->SetImage("img/a.png");
  I->SetDetail(true);
  I->SetValue("v\"1");
  I->SetNotes("<b>n</b>");
  // The order is fixed: image, chevron, value, caption, notes. Double quotes in the caption and
  // the value become entities, while the notes go out as markup, so their bold tag survives.
  EXPECT_EQ(L->RenderItem(1),
            "<div class='caption'><img class='listimage' src='img/a.png'><div class='chevron'>&rsaquo;</div>"
            "<div class='value'>v&quot;1</div><span class='text'>Say &quot;hi&quot;</span>"
            "<div class='notes'><b>n</b></div></div>");
  // Selecting the row adds the hover class to the caption, value and notes boxes. The chevron has
  // no such class and gets its white color inline.
  L->SetSelectedIndex(1);
  EXPECT_EQ(L->RenderItem(1),
            "<div class='caption hover'><img class='listimage' src='img/a.png'>"
            "<div class='chevron' style='color: #FFFFFF;'>&rsaquo;</div>"
            "<div class='value hover'>v&quot;1</div><span class='text'>Say &quot;hi&quot;</span>"
            "<div class='notes hover'><b>n</b></div></div>");
  // With a detail image set, an img takes the place of the chevron character and needs no color
  // for the selected state. ShowImage set to false drops the item's image although the item still
  // names one.
  L->ItemAppearance().SetDetailImage("chev.png");
  L->ItemAppearance().SetShowImage(false);
  EXPECT_EQ(L->RenderItem(1),
            "<div class='caption hover'><img class='chevron' src='chev.png'>"
            "<div class='value hover'>v&quot;1</div><span class='text'>Say &quot;hi&quot;</span>"
            "<div class='notes hover'><b>n</b></div></div>");

  // The hook sees the quoted texts; a value it sets on an item without one
  // shows no value box, an empty caption still has its span.
  std::vector<int> Seen;
  // The texts and the detail flag come in by reference, and the row is built from what the hook
  // leaves in them. The item itself is not changed.
  L->OnRenderListItem = [&](TComponent* Sender, int Index, std::string& Caption, std::string& Notes,
                            std::string& Value, std::string& Image, bool& Detail) {
    EXPECT_EQ(Sender, L);
    Seen.push_back(Index);
    if (Index == 1) {
      EXPECT_EQ(Caption, "Say &quot;hi&quot;");
    }
    Caption = "";
    Notes = "";
    Value = "hooked";
    Image = "";
    Detail = false;
  };
  // Item 0 has no value of its own, so the hooked one is not shown. Item 1 has one, so its box
  // appears with the new text.
  EXPECT_EQ(L->RenderItem(0), "<div class='caption'><span class='text'></span></div>");
  EXPECT_EQ(L->RenderItem(1), "<div class='caption hover'><div class='value hover'>hooked</div>"
                              "<span class='text'></span></div>");
  EXPECT_EQ(Seen, (std::vector<int>{0, 1}));
}

TEST_F(List, DoubleQuotesBecomeEntitiesInRowsButNotInSectionHeaders) {
  AddItems(2);
  // A rendered header takes its caption as it is. AsyncItemUpdate does turn a header's quotes into
  // entities, since it writes the text into a quoted script string.
  L->Items().Items(0)->SetSection(true);
  L->Items().Items(0)->SetCaption("The \"A\" list");
  L->Items().Items(1)->SetCaption("Row \"1\"");
  const std::string R = Rows();
  EXPECT_TRUE(Has(R, Section(0, "The \"A\" list")));
  EXPECT_TRUE(Has(R, "<span class='text'>Row &quot;1&quot;</span>"));
}

TEST_F(List, ScriptBlock) {
  AddItems(2);
  // The selection reaches the script as a row id: index 1 becomes LIST11 in the LIST1index
  // variable.
  L->SetSelectedIndex(1);
  // The developer's script is placed in the row branch, ahead of whatever call the list adds there
  // itself.
  L->ScriptEvents().ItemClick().Add("mine();");
  const std::string S = Script();
  // rfind with position 0 can match at the very start alone, so this is a test for a prefix.
  EXPECT_EQ(S.rfind("var LIST1selcaption = null;\rvar LIST1selnotes = null;\rvar LIST1selvalue = null;\r"
                    "var LIST1seldetail = null;\rvar LIST1imageclick = false;\rvar LIST1index = \"LIST11\";\r"
                    "var disabletouchend = false;\rfunction LIST1ClearSel(){\r",
                    0),
            0u)
      << S;
  // The click adds the list to the changed controls, which is how the posted value is later taken
  // for this list. The check before it keeps the name from being added twice.
  EXPECT_TRUE(Has(S, "function LIST1Click(event,ctrl){\r  disabletouchend = true;\r"
                     "  if (!containsName(\"LIST1\")) {\r \t window.ChangedControls += \"LIST1,\";\r}\r"));
  // The id of the tapped row is stored as the list's value first and the branches follow, so a
  // submit or a callback already carries the new selection.
  EXPECT_TRUE(Has(S, "  FindElem(\"LIST1\").value = index;\r    if (index == \"LIST1EX\") {\r"));
  // No row event: the developer's line alone; the flag is cleared at the end.
  EXPECT_TRUE(Has(S, "    } else {\rmine();\r\n\r    }\r  }\r  disabletouchend = false;\r}\r"));
  EXPECT_TRUE(Has(S, "function LIST1Touch(event,ctrl){\r"));
  // The load function carries the component's name as written, List1, while the other functions
  // use the upper-case LIST1. It sets the height before it creates the scroller, which has to
  // measure the final size.
  EXPECT_TRUE(Has(S, "var LIST1myScroll;\rfunction List1loaded() {\r\tLIST1setHeight();\t\r"
                     "\tLIST1myScroll = new iScroll('LIST1scroller', {desktopCompatibility:true});\r}\r"));
  // Without bars otherH is 0 and the list takes the whole window height.
  EXPECT_TRUE(Has(S, "function LIST1setHeight() {\r  var otherH = 0;\r\tvar wrapperH = window.innerHeight - otherH;\r"
                     "\tdocument.getElementById('LIST1').style.height = wrapperH + \"px\";\r}\r"));
  // Devices that know orientationchange use it, and other browsers fall back to resize, so a
  // turned or resized window gets its height computed again.
  EXPECT_TRUE(Has(S, "window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', "
                     "LIST1setHeight, false);\r"));
  EXPECT_TRUE(Has(S, "document.addEventListener('touchmove', function (e) { e.stopPropagation(); }, false);\r"
                     "document.addEventListener('DOMContentLoaded', List1loaded, false);\r"));
  // The default AsyncLoadCount of 1 makes the extra-items row call back.
  EXPECT_TRUE(Has(S, "    if (index == \"LIST1EX\") {\r" + Ajax("onLoadExtraItems", "DoOnAsyncLoadExtraItems") + "\r"));
  // All three callbacks are registered by rendering alone, with no handler assigned on the server.
  for (const char* Method : {"DoOnAsyncItemClick", "DoOnAsyncImageClick", "DoOnAsyncLoadExtraItems"})
    EXPECT_TRUE(App.HasCallBack(std::string("LIST1.") + Method)) << Method;

  // The function remains with an empty body, so its name still exists for code that calls it.
  L->SetDeviceOrientation(doIgnore);
  EXPECT_TRUE(Has(Script(), "function LIST1setHeight() {\r}\r"));
}

TEST_F(List, ClickBranchesBySnippets) {
  AddItems(1);
  // The flags say which handlers are assigned, and the strings are the expected contents of the
  // three branches and the image flag.
  struct TCase {
    const char* Name;
    bool Item, AsyncItem, Image, AsyncImage, LoadHandler;
    int LoadCount;
    std::string Extra, ImageBranch, RowBranch, ImageFlag;
  };
  // The second argument comes back to the list's Submit method, which tells "item" from "image".
  const std::string SubmitItem = "  return SubmitClick(\"LIST1\", \"item\", true, \"\");\r";
  const std::string SubmitImage = "  return SubmitClick(\"LIST1\", \"image\", true, \"\");\r";
  const std::string AsyncItem = Ajax("onClick", "DoOnAsyncItemClick");
  const std::string AsyncImage = Ajax("onImageClick", "DoOnAsyncImageClick");
  const std::string Load = Ajax("onLoadExtraItems", "DoOnAsyncLoadExtraItems");
  // The rule behind the table: an asynchronous handler beats a server event of the same kind, and
  // the load call is written if either a load handler or a count above 0 is present.
  const std::vector<TCase> Cases = {
      {"nothing assigned, no load count", false, false, false, false, false, 0, "", "\r", "\r", "false"},
      {"server events", true, false, true, false, false, 0, "", "\r" + SubmitImage, "\r" + SubmitItem, "true"},
      {"both kinds: the callbacks win", true, true, true, true, false, 0, "", AsyncImage + "\r", AsyncItem + "\r",
       "true"},
      {"a load handler without a count", false, false, false, false, true, 0, Load, "\r", "\r", "false"},
      {"an image callback alone", false, false, false, true, false, 0, "", AsyncImage + "\r", "\r", "true"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Handlers not wanted in a case are cleared explicitly, because the list is shared by all
    // cases. The bodies are empty since the script depends only on whether a handler is assigned.
    L->OnItemClick = C.Item ? TItemEvent([](TComponent*, int) {}) : nullptr;
    L->OnAsyncItemClick = C.AsyncItem ? TIWAsyncItemEvent([](TObject*, TStringList&, int) {}) : nullptr;
    L->OnImageClick = C.Image ? TItemEvent([](TComponent*, int) {}) : nullptr;
    L->OnAsyncImageClick = C.AsyncImage ? TIWAsyncItemEvent([](TObject*, TStringList&, int) {}) : nullptr;
    L->OnAsyncLoadExtraItems = C.LoadHandler ? TIWAsyncEvent([](TObject*, TStringList&) {}) : nullptr;
    L->SetAsyncLoadCount(C.LoadCount);
    const std::string S = Script();
    // The flag is true as soon as either kind of image handler is assigned.
    EXPECT_TRUE(Has(S, "var LIST1imageclick = " + C.ImageFlag + ";\r"));
    EXPECT_EQ(Between(S, "    if (index == \"LIST1EX\") {\r", "\r    } else if"), C.Extra);
    EXPECT_EQ(Between(S, "(LIST1imageclick == true)) {\r", "    } else {\r"), C.ImageBranch);
    // The row branch starts with the developer's script, empty here, and that is why even a branch
    // without a call still holds a carriage return.
    EXPECT_EQ(Between(S, "    } else {\r", "    }\r  }\r  disabletouchend = false;"), C.RowBranch);
  }
}

TEST_F(List, StyleBlockOfANewList) {
  const std::string T = Render();
  // Cuts the block from its opening tag through the carriage return after the closing one, which
  // is again the 9 characters of "</style>\r".
  const std::string Style = T.substr(T.find("<style"), T.find("</style>\r") + 9 - T.find("<style"));
  const std::string S = "#LIST1 #LIST1scroller";
  // Section headers and row captions share this font text, so it appears twice in the expected
  // block.
  const std::string Caption = "color: #222222; font-weight: bold; font-style: normal; text-decoration: none;\r"
                              " font-size: 17px;\r";
  // The whole block is compared, so any change of a default, a rule's order or even the white
  // space shows up here. The unset background colors come out as "transparent" at both ends of the
  // gradient.
  EXPECT_EQ(Style,
            "<style type=\"text/css\" media=\"all\">\r"
            "#LIST1 {\r\tposition:relative;\t\r\tz-index:1;\t\t\t\r"
            " background: -webkit-gradient(linear, left top, left bottom, from(transparent), to(transparent));\r"
            "\toverflow:hidden;\r}\r" +
                S + " {\r\t-webkit-tap-highlight-color:rgba(0,0,0,0);\r\twidth:100%;\r\tpadding:0;\r}\r" + S +
                " ul {\r clear:both;\r\tlist-style:none;\r\tpadding:0;\r\tmargin:0px;\r\twidth:100%;\r"
                "\ttext-align:left;\r}\r" +
                S + " div.section{\r" + Caption +
                " display: block;\r margin-bottom: -1px;\r padding-top: 10px;\r padding-left: 15px;\r"
                " padding-bottom: 5px;\r float:left;\r clear:both;\r}\r" +
                S + " li span.text{\r display:block;\r margin: 7px 0px 0px 0px;\r}\r" + S +
                " li div.caption{\r"
                "\t\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(#FFFFFF), to(#FFFFFF));\r"
                " border: 1px solid #999999;\r" +
                Caption +
                " display: block;\r margin-bottom: -1px;\r overflow: hidden;\r padding: 5px;\r height: 30px;\r}\r" +
                S +
                " li div.caption.hover{\r"
                "\t\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(#4286F5), to(#194FDB));\r"
                "\t\tcolor: #FFFFFF;\r\t}\r" +
                S +
                " div.value{\r float: right;\r display: inline;\r"
                "color: #385487; font-weight: normal; font-style: normal; text-decoration: none;\r"
                " font-size: 17px;\r margin: 7px 2px 0px 0px;\r}\r" +
                S + " div.value.hover {\r\t\tcolor: #FFFFFF;\r\t}\r" + S +
                " div.notes {\r margin: 0px 0px 0px 35px;\r"
                "color: #888888; font-weight: normal; font-style: normal; text-decoration: none;\r"
                " font-size: 14px;\r}\r" +
                S + " div.notes.hover {\r\t\tcolor: #FFFFFF;\r\t}\r" +
                "#LIST1 .listimage {\r  float: left;\r margin: 0px 5px 0px 0px;\r}\r"
                "#LIST1 .chevron {\r float: right;\r font-family:\"Verdana\", sans-serif;\r font-size:17pt;\r color: #808080;\r"
                " margin: 0px 0px 0px 0px;\r}\r"
                "</style>\r");
}

TEST_F(List, StyleConditions) {
  // A new list has a top margin of 7 and 0 on the other sides. With the top at 0 all four are 0,
  // and the rule is left out altogether.
  L->ItemAppearance().CaptionMargins().SetTop(0);
  EXPECT_FALSE(Has(Render(), "span.text{"));
  // One margin other than 0 brings the whole rule back, written in the CSS order of top, right,
  // bottom, left.
  L->ItemAppearance().CaptionMargins().SetLeft(3);
  EXPECT_TRUE(Has(Render(), "span.text{\r display:block;\r margin: 0px 0px 0px 3px;\r}\r"));

  // A new list writes neither width nor height for the image. Once set, a width of 0 is a real
  // size and is written as 0px.
  L->ItemAppearance().SetImageWidth(0);
  L->ItemAppearance().SetImageHeight(29);
  EXPECT_TRUE(Has(Render(), "#LIST1 .listimage {\r  float: left;\r width: 0px;\r height: 29px;\r margin: "));
}

TEST_F(List, SettingsDiffersFromNormalOnlyInMarginCornersAndTrailingBreaks) {
  AddItems(3);
  const std::string Normal = Render();
  L->SetListType(ltSettings);
  std::string Settings = Render();
  const std::string S = "#LIST1 #LIST1scroller";
  const std::string Corners =
      S + " ul li:first-child div {\r -webkit-border-top-left-radius: 8px;\r -webkit-border-top-right-radius: 8px;\r}\r" +
      S + " ul li:last-child div, " + S +
      " ul li.last div{\r -webkit-border-bottom-left-radius: 8px;\r -webkit-border-bottom-right-radius: 8px;\r}\r";
  // Undoes one known difference in the settings text. After all of them are undone the text must
  // equal the normal one, which proves that there are no others. A failed assertion leaves just
  // this lambda, so the test goes on to the next step.
  const auto Take = [&](const std::string& What, const std::string& With) {
    const size_t P = Settings.find(What);
    ASSERT_NE(P, std::string::npos) << What;
    Settings.replace(P, What.size(), With);
  };
  // The corner rules stand between the value rules and the notes rule.
  EXPECT_TRUE(Has(Settings, "div.value.hover {\r\t\tcolor: #FFFFFF;\r\t}\r" + Corners + S + " div.notes {"));
  Take(Corners, "");
  // The settings list has a margin of 10px and no width of 100%, where the normal list has the
  // width and no margin.
  Take("\tpadding:0;\r\tmargin:10px;\r\ttext-align:left;\r", "\tpadding:0;\r\tmargin:0px;\r\twidth:100%;\r\ttext-align:left;\r");
  Take("</li></ul><br><br>\t</div>\r", "</li></ul>\t</div>\r");
  EXPECT_EQ(Settings, Normal);
}

TEST_F(List, BarHeightAddsTheBarsByExactClassName) {
  // The list sits one level down, in a region that fills the form, so that bars can be placed both
  // beside the list and beside its parent.
  auto* Region = new TIWRegion(Form);
  Region->SetAlign(alClient);
  Region->SetParent(Form);
  L->SetParent(Region);
  // Returns the control so that a caller can change it further, as the hidden header does.
  const auto Bar = [&](TIWBaseControl* C, TIWContainer* Parent, TAlign Align, int Height) {
    C->SetAlign(Align);
    C->SetHeight(Height);
    C->SetParent(Parent);
    return C;
  };
  // The region around the list is visible and aligned, yet it adds nothing.
  EXPECT_EQ(L->BarHeight(), 0);
  Bar(new TPEXIPhoneHeader(Form), Form, alTop, 46);     // a level up: counts
  Bar(new TPEXIPhoneFooter(Form), Region, alBottom, 40);  // a sibling: counts
  Bar(new TMenuStandIn(Form), Form, alBottom, 49);        // by its name
  EXPECT_EQ(L->BarHeight(), 46 + 40 + 49);

  // The three controls that must not count are 100 high each, so a wrongly counted one would lift
  // the sum from 135 to at least 235.
  Bar(new TMyHeader(Form), Form, alTop, 100);                        // derived: no
  Bar(new TPEXIPhoneHeader(Form), Region, alNone, 100);              // not aligned: no
  Bar(new TPEXIPhoneHeader(Form), Form, alTop, 100)->SetVisible(false);  // hidden: no
  EXPECT_EQ(L->BarHeight(), 135);

  auto* Tools = new TIWRegion(Form);  // a sibling region: counts
  Bar(Tools, Region, alTop, 30);
  auto* Far = new TIWRegion(Form);  // a region beside the list's parent: no
  Bar(Far, Form, alLeft, 70);
  // The list's own parent region is no sibling of the list (nor is it
  // counted where it stands among the form's children).
  EXPECT_EQ(L->BarHeight(), 135 + 30);
  // The sum is written into the script as a number, 46 + 40 + 49 + 30 = 165, and the browser
  // subtracts it from the window height.
  EXPECT_TRUE(Has(Script(), "  var otherH = 165;\r"));
}

TEST_F(List, PostedValues) {
  AddItems(3);
  L->Items().Items(0)->SetSection(true);
  // Refused is a readable number that names no row to select, Unreadable is a text that is no
  // number once the list's name is taken off. They raise different exceptions.
  enum TOutcome { Taken, Refused, Unreadable };
  struct TCase {
    std::string Posted;
    int Before, After;
    TOutcome Outcome;
  };
  // A row id names one of the items; any other index only a stale or
  // forged page can post.
  const TCase Cases[] = {
      {"LIST11", 5, 1, Taken},
      {"2", 0, 2, Taken},
      {"LIST1EX", 2, 2, Taken},  // the extra-items row
      {"", 2, 2, Taken},
      {"LIST13", -1, -1, Refused},  // the count
      {"LIST112", -1, -1, Refused},
      {"LIST12147483647", 1, 1, Refused},
      {"-1", 2, 2, Refused},
      {"LIST1-5", 2, 2, Refused},
      {"LIST10", 2, 2, Refused},  // a section header, below
      {"Item", 2, 2, Unreadable},
      {"LIST1", 2, 2, Unreadable},  // nothing left
      {"LIST1 3", 2, 2, Unreadable},
      {"list13", 2, 2, Unreadable},  // the name is compared exactly
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Posted);
    // The setter has no upper bound, so even a selection of 5 in a list of three items can serve
    // as the starting state.
    L->SetSelectedIndex(C.Before);
    if (C.Outcome == Refused)
      EXPECT_THROW(L->SetValue(C.Posted), EIWValueRefused);
    else if (C.Outcome == Unreadable)
      EXPECT_THROW(L->SetValue(C.Posted), EConvertError);
    else
      L->SetValue(C.Posted);
    // Checked after a refused or unreadable value too: the exception must leave the earlier
    // selection as it was.
    EXPECT_EQ(L->SelectedIndex(), C.After);
  }

  std::vector<std::string> Fired;
  L->Submit("item");  // unassigned: nothing
  // The sender is folded into the text, so a wrong one would show as "? " in the comparison below.
  L->OnItemClick = [&](TComponent* S, int I) { Fired.push_back((S == L ? "item " : "? ") + std::to_string(I)); };
  L->OnImageClick = [&](TComponent* S, int I) { Fired.push_back((S == L ? "image " : "? ") + std::to_string(I)); };
  L->SetSelectedIndex(2);
  // The two words are compared exactly. Of these six values the first two fire, and the other
  // spellings, the empty text and a row id do nothing.
  for (const char* V : {"item", "image", "Item", "IMAGE", "", "LIST12"}) L->Submit(V);
  EXPECT_EQ(Fired, (std::vector<std::string>{"item 2", "image 2"}));
  // A selection that names no item is no row to report.
  for (int Selected : {-1, 3}) {
    // With three items, 3 is the first index past the end. The setter accepts it, so Submit has to
    // check the selection itself.
    L->SetSelectedIndex(Selected);
    L->Submit("item");
    L->Submit("image");
  }
  EXPECT_EQ(Fired.size(), 2u);
}

TEST_F(List, RowClicksWithin400MillisecondsReachTheHandlerOnce) {
  AddItems(8);
  TDateTime Clock = EncodeDateTime(2026, 12, 22, 10, 0, 0, 0);
  // The lambda reads Clock by reference, so adding to the variable moves the server's time without
  // any waiting.
  SetClock([&] { return Clock; });
  // A TDateTime counts in days, and a day has 86,400,000 milliseconds.
  const TDateTime Ms = 1.0 / 86400000;
  std::vector<int> Items, Images;
  L->OnAsyncItemClick = [&](TObject* S, TStringList& P, int I) {
    EXPECT_EQ(S, L);
    EXPECT_EQ(P.Values("k"), "v");
    Items.push_back(I);
  };
  L->OnAsyncImageClick = [&](TObject*, TStringList&, int I) { Images.push_back(I); };
  TStringList Params{"k=v"};
  // The time is counted from the previous call, whether that click was accepted or dropped. The
  // index is set first because the click event reports the current selection.
  const auto ClickAt = [&](int AfterMs, int Index) {
    Clock += AfterMs * Ms;
    L->SetSelectedIndex(Index);
    L->DoOnAsyncItemClick(Params);
  };
  ClickAt(0, 1);    // the first click passes
  ClickAt(300, 2);  // dropped
  ClickAt(100, 3);  // 400 ms after the accepted one: passes
  ClickAt(399, 4);  // dropped
  ClickAt(101, 5);  // 500 ms after: passes
  // The clicks fall at 0, 300, 400, 799 and 900 ms. 400 is 400 after the accepted click at 0, 799
  // is 399 after the one at 400, and 900 is 500 after it. A dropped click does not restart the
  // interval.
  EXPECT_EQ(Items, (std::vector<int>{1, 3, 5}));
  // Image clicks are not guarded: three of them 10 ms apart all arrive, and they report the
  // selection left by the last row click.
  for (int I = 0; I < 3; ++I) {
    Clock += 10 * Ms;
    L->DoOnAsyncImageClick(Params);
  }
  EXPECT_EQ(Images, (std::vector<int>{5, 5, 5}));

  // Without a handler a click still starts the guard.
  L->OnAsyncItemClick = nullptr;
  ClickAt(1000, 0);
  L->OnAsyncItemClick = [&](TObject*, TStringList&, int I) { Items.push_back(I); };
  // 200 ms after the click that had no handler, so this one is dropped. The next is 500 ms after
  // it and passes with index 7.
  ClickAt(200, 6);
  ClickAt(300, 7);
  EXPECT_EQ(Items, (std::vector<int>{1, 3, 5, 7}));

  // A selection that names no item (a forged request that posted no row)
  // reports nothing and does not start the guard.
  for (int Selected : {-1, 8}) ClickAt(1000, Selected);
  // The selection is now 8, one past the last item, so the image click reports nothing either and
  // the images stay at three.
  L->DoOnAsyncImageClick(Params);
  // Comes 1 ms after a click without a valid row and still passes, because the interval is
  // measured from the accepted click long before.
  ClickAt(1, 2);
  EXPECT_EQ(Items, (std::vector<int>{1, 3, 5, 7, 2}));
  EXPECT_EQ(Images.size(), 3u);
}

TEST_F(List, ItemsAddShowsWhatIsLeftEachFollowedByTheToggle) {
  AddItems(10);
  L->SetInitialItemCount(4);
  Render();
  // The list's methods are called directly here and not through ExecuteCallBack, so the test binds
  // the application itself for the rest of the scope.
  TIWApplication::TBinding Bind(&App);
  L->AsyncItemsAdd();
  const std::vector<std::string> S = Queued();
  // Six items are left of ten, and each queues two scripts, one that adds the row and one that
  // toggles the extra-items row.
  ASSERT_EQ(S.size(), 12u);
  const std::string Show = "<![CDATA[ var exel = document.getElementById(\"LIST1EX\");\r if (exel) {\r"
                           "exel.style.display = \"\" }\r]]>";
  const std::string Hide = "<![CDATA[ var exel = document.getElementById(\"LIST1EX\");\r if (exel) {\r"
                           "exel.style.display = \"none\" }\r]]>";
  for (int I = 0; I < 6; ++I) {
    SCOPED_TRACE(I);
    // Pass 0 adds item 4 as LIST14. The row's markup stands inside a quoted script string, so its
    // single quotes and closing tags are escaped. The row goes into the last list but one, since
    // the last holds the extra-items row.
    EXPECT_EQ(S[2 * I],
              "<![CDATA[ var newel = document.createElement(\"li\");\r newel.setAttribute(\"id\",\"LIST1" +
                  std::to_string(4 + I) + "\")\r newel.innerHTML = \"<div class=\\'caption\\'><span class=\\'text\\'>Item " +
                  std::to_string(4 + I) +
                  "<\\/span><\\/div>\";\r var root = document.getElementById(\"LIST1\");\r if (root) {\r"
                  "   ultag = root.getElementsByTagName(\"UL\");\r   var el = ultag[ultag.length - 2];\r"
                  "   if (el)\r     el.appendChild(newel);\r }\r]]>");
    // The extra-items row stays visible through the fifth addition and is hidden after the sixth,
    // when all ten items are in the page.
    EXPECT_EQ(S[2 * I + 1], I < 5 ? Show : Hide);
  }
  EXPECT_EQ(L->CurrentItemCount(), 10);

  // Nothing left: nothing queued, the count stays.
  L->AsyncItemAdd();
  L->AsyncItemsAdd();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(L->CurrentItemCount(), 10);

  // A list rendered whole hides the row whatever is left.
  L->SetInitialItemCount(0);
  // The eleventh item is not in the page, yet the toggle below hides the row, because an initial
  // count of 0 stands for a list rendered whole.
  L->Items().Add();
  L->ToggleLoadExtraItems();
  EXPECT_EQ(Queued(), std::vector<std::string>{Hide});
}

TEST_F(List, UpdateRemoveClearRefreshAndScrollToTop) {
  AddItems(4);
  L->Items().Items(0)->SetSection(true);
  L->Items().Items(0)->SetCaption("Head \"1\"");
  TIPhoneListItem* I = L->Items().Items(2);
  // The caption holds a line break, double quotes and a closing tag, so one update shows how each
  // of them is escaped.
  I->SetCaption("Line\n\"two\"</b>");
  I->SetValue("5");
  I->SetImage("a'.png");
  L->SetInitialItemCount(3);
  Render();
  TIWApplication::TBinding Bind(&App);
  // The common end of both update scripts: an error in the browser is caught and shown in an
  // alert.
  const std::string Catch =
      "}\r } catch(err) {\r  txt=\"There was an error on this page.\\n\\n\";\r"
      "  txt+=\"Error description: \" + err.description + \"\\n\\n\";\r  txt+=\"Click OK to continue.\\n\\n\";\r"
      "  alert(txt);\r  }\r]]>";

  L->AsyncItemUpdate(0);
  L->AsyncItemUpdate(2);
  // -1 and 4 lie just outside the four items and queue nothing, which is why two scripts are
  // expected for four calls.
  L->AsyncItemUpdate(-1);
  L->AsyncItemUpdate(4);
  std::vector<std::string> S = Queued();
  ASSERT_EQ(S.size(), 2u);
  // A header holds nothing but its caption, so its whole content is replaced.
  EXPECT_EQ(S[0], "<![CDATA[try {\rvar el = document.getElementById(\"LIST10\");\rif (el){\r"
                  "  el.innerHTML = \"Head &quot;1&quot;\";\r" + Catch);
  // A row is updated in place: the script walks through the parts of the caption box and sets each
  // by its class name. The selected row's classes end in "hover" and are matched as well. Without
  // a detail the chevron is hidden, not removed.
  EXPECT_EQ(S[1],
            "<![CDATA[try {\rvar el = document.getElementById(\"LIST12\");\rif (el){\r"
            "  for ( var count = 0; count < el.childNodes.length; count++ )\r  {\r"
            "    if ((el.childNodes[count].className == \"caption\") || (el.childNodes[count].className == \"caption hover\")){\r"
            "      var elcaption = el.childNodes[count];\r"
            "      for ( var j = 0; j < elcaption.childNodes.length; j++ )\r      {\r"
            "        if (elcaption.childNodes[j].className == \"text\")\r"
            "          elcaption.childNodes[j].innerHTML = \"Line\\n&quot;two&quot;<\\/b>\";\r"
            "        if (elcaption.childNodes[j].className == \"listimage\")\r"
            "          elcaption.childNodes[j].src = \"a\\'.png\";\r"
            "        if (elcaption.childNodes[j].className == \"chevron\")\r"
            "          elcaption.childNodes[j].style.display = \"none\";\r"
            "        if ((elcaption.childNodes[j].className == \"value\") || (elcaption.childNodes[j].className == \"value hover\"))\r"
            "          elcaption.childNodes[j].innerHTML = \"5\";\r"
            "        if ((elcaption.childNodes[j].className == \"notes\") || (elcaption.childNodes[j].className == \"notes hover\"))\r"
            "          elcaption.childNodes[j].innerHTML = \"\";\r"
            "      }\r    }\r  }\r" + Catch);

  const std::string Remove2 = "<![CDATA[ var el = document.getElementById(\"LIST12\");\r if (el) {\r"
                              "   var root = el.parentNode;\r   if (root)\r     root.removeChild(el);\r}\r]]>";
  L->AsyncItemRemove(0);  // a section header: refused
  L->AsyncItemRemove(9);
  EXPECT_TRUE(Queued().empty());
  // Takes the row out of the page and lowers the count from 3 to 2. The item itself stays in the
  // collection, as the count of 4 shows.
  L->AsyncItemRemove(2);
  EXPECT_EQ(L->CurrentItemCount(), 2);
  EXPECT_EQ(L->Items().Count(), 4);
  L->AsyncItemRemove(2);  // again: the count goes down again, the script finds nothing
  EXPECT_EQ(L->CurrentItemCount(), 1);
  S = Queued();
  ASSERT_EQ(S.size(), 4u);
  EXPECT_EQ(S[0], Remove2);
  // The toggle that follows a removal shows the extra-items row, because item 3 has not been in
  // the page yet.
  EXPECT_TRUE(Has(S[1], "exel.style.display = \"\""));
  EXPECT_EQ(S[2], Remove2);

  // Removing more rows than are shown stops at none shown. Adding goes on
  // with the next item the page has not had: no row holds its id.
  L->AsyncItemRemove(3);
  L->AsyncItemRemove(3);
  EXPECT_EQ(L->CurrentItemCount(), 0);
  Queued();
  // The count of shown rows is 0, but items 0 to 2 have already been in the page. The next one is
  // therefore item 3, with the id LIST13, and the count goes to 1.
  L->AsyncItemAdd();
  EXPECT_EQ(L->CurrentItemCount(), 1);
  S = Queued();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(Has(S[0], "newel.setAttribute(\"id\",\"LIST13\")"));
  EXPECT_TRUE(Has(S[1], "exel.style.display = \"none\""));  // every item has been in the page
  // Nothing is added although the count is 1 of 4. What has been in the page decides, not the
  // number of rows shown.
  L->AsyncItemAdd();
  L->AsyncItemsAdd();
  EXPECT_TRUE(Queued().empty());

  // Every row the page may still hold (a removed one finds no element), then the toggle.
  L->AsyncRefresh();
  S = Queued();
  // Four row updates, for LIST10 to LIST13, and one toggle.
  ASSERT_EQ(S.size(), 5u);
  EXPECT_TRUE(Has(S[0], "getElementById(\"LIST10\")"));
  EXPECT_TRUE(Has(S[3], "getElementById(\"LIST13\")"));
  EXPECT_TRUE(Has(S[4], "var exel"));

  L->ScrollToTop();
  EXPECT_EQ(Queued(), std::vector<std::string>{"LIST1myScroll.scrollToElement(\"#LIST10\", \"0s\");"});

  // Clearing leaves the extra-items row as it is.
  L->AsyncClear();
  S = Queued();
  // The whole clearing is a single script, with one removal block for each of the four items.
  ASSERT_EQ(S.size(), 1u);
  std::string Expected = "<![CDATA[";
  for (int N = 0; N < 4; ++N)
    Expected += " el = document.getElementById(\"LIST1" + std::to_string(N) +
                "\");\r if (el) {\r   var root = el.parentNode;\r   if (root)\r     root.removeChild(el);\r}\r";
  EXPECT_EQ(S[0].substr(0, Expected.size()), Expected);
  EXPECT_TRUE(Has(S[0], "document.getElementById(\"LIST1scroller\")")) << "and the lists that held the rows";
  EXPECT_TRUE(S[0].ends_with("]]>"));
  // Unlike AsyncItemRemove, clearing empties the collection as well as the page.
  EXPECT_EQ(L->Items().Count(), 0);
  EXPECT_EQ(L->CurrentItemCount(), 0);
}

TEST_F(List, ExtraItemsCallBackAddsByCountOrLeavesItToTheHandler) {
  AddItems(10);
  L->SetInitialItemCount(4);
  L->SetAsyncLoadCount(3);
  Render();
  TIWApplication::TBinding Bind(&App);
  int Loaded = 0;
  L->OnAsyncExtraItemsLoaded = [&](TObject* S, TStringList&) {
    EXPECT_EQ(S, L);
    ++Loaded;
  };
  TStringList P;
  // The first call adds 3 rows to the 4 rendered, the second brings 7 to 10, and the third finds
  // nothing left to add. The loaded event fires after all three.
  L->DoOnAsyncLoadExtraItems(P);
  EXPECT_EQ(L->CurrentItemCount(), 7);
  EXPECT_EQ(Loaded, 1);
  L->DoOnAsyncLoadExtraItems(P);
  L->DoOnAsyncLoadExtraItems(P);  // only one left
  EXPECT_EQ(L->CurrentItemCount(), 10);
  EXPECT_EQ(Loaded, 3);
  Queued();

  // A handler takes over; the count is not used.
  L->OnAsyncLoadExtraItems = [&](TObject*, TStringList&) {
    // The handler adds one item and loads it, so the count goes from 10 to 11 and two scripts are
    // queued, the row and the toggle. The loaded event still follows the handler.
    L->Items().Add()->SetCaption("new");
    L->AsyncItemsAdd();
  };
  L->DoOnAsyncLoadExtraItems(P);
  EXPECT_EQ(L->CurrentItemCount(), 11);
  EXPECT_EQ(Loaded, 4);
  EXPECT_EQ(Queued().size(), 2u);
}

TEST_F(List, ARowTapThroughTheRequestCycle) {
  AddItems(5);
  // Has to come before the tap, since rendering registers the callback that the request names.
  Render();
  std::vector<int> Seen;
  L->OnAsyncItemClick = [&](TObject*, TStringList&, int Index) {
    Seen.push_back(Index);
    L->Items().Items(Index)->SetCaption("Tapped");
    L->AsyncItemUpdate(Index);
  };
  // Posts what the browser would send: the callback, its sender, the changed controls, the value
  // under the list's own name, and the token given to the application.
  const auto Tap = [&](const std::string& Posted) {
    return App.ExecuteCallBack({{std::string(formfield::CallBack), "LIST1.DoOnAsyncItemClick"},
                                {std::string(formfield::Sender), "LIST1"},
                                {std::string(formfield::Changed), "LIST1,"},
                                {"LIST1", Posted},
                                {std::string(formfield::Token), "t"}});
  };
  // The posted value is applied before the event runs, so the handler already gets index 3.
  const TRequestResult R = Tap("LIST13");
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Seen, std::vector<int>{3});
  EXPECT_EQ(L->SelectedIndex(), 3);
  // The handler's update, then the list's own, which rewrites the selected row.
  EXPECT_TRUE(Has(R.Body, "<control id=\"LIST1\" type=\"TPEXIPHONELIST\"")) << R.Body;
  const size_t First = R.Body.find("innerHTML = \"Tapped\"");
  ASSERT_NE(First, std::string::npos);
  EXPECT_NE(R.Body.find("innerHTML = \"Tapped\"", First + 1), std::string::npos);

  // A value the list cannot use ends the request; no event runs.
  SetClock([] { return EncodeDateTime(2030, 1, 1, 0, 0, 0, 0); });
  // The clock was moved away from the first tap, so the 400 ms guard cannot be what keeps the
  // handler from running. After the name is taken off, "x" is left, which is no number.
  const TRequestResult Bad = Tap("LIST1x");
  EXPECT_EQ(Bad.Status, 400);
  EXPECT_TRUE(Has(Bad.Message, "LIST1"));
  EXPECT_EQ(Seen, std::vector<int>{3});
  EXPECT_EQ(L->SelectedIndex(), 3);
}

TEST_F(List, RenderAsyncRewritesTheSelectedRowOnly) {
  AddItems(2);
  TIWApplication::TBinding Bind(&App);
  // No selection, an index equal to the item count and one beyond it. The tag is returned in all
  // three cases, but no row script is queued.
  for (int Selected : {-1, 2, 5}) {
    L->SetSelectedIndex(Selected);
    const std::unique_ptr<TIWXMLTag> Tag = L->RenderAsync(Context);
    ASSERT_NE(Tag, nullptr);
    EXPECT_EQ(Tag->Params().GetValue("id"), "LIST1");
    EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONELIST");
    EXPECT_TRUE(Queued().empty()) << Selected;
  }
  L->SetSelectedIndex(1);
  ASSERT_NE(L->RenderAsync(Context), nullptr);
  // The row's rewrite goes into the callback response as a script and is not part of the returned
  // tag.
  const std::vector<std::string> S = Queued();
  ASSERT_EQ(S.size(), 1u);
  EXPECT_TRUE(Has(S[0], "getElementById(\"LIST11\")"));
}

TEST_F(List, HiddenFieldAndFormFile) {
  AddItems(2);
  L->SetSelectedIndex(1);
  const std::unique_ptr<TIWHTMLTag> Tag = L->RenderHTML(Context);
  EXPECT_EQ(Tag->Tag(), "DIV");
  ASSERT_EQ(Page.ScriptFiles(), std::vector<std::string>{"/js/QVOISCROLL.js"});
  const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
  ASSERT_NE(Input, nullptr);
  // The hidden field posts under the list's name, while its id has the suffix _INPUT. Its value is
  // the bare index, which SetValue accepts as well as a row id.
  EXPECT_EQ(Input->Params().Items(), (std::vector<std::pair<std::string, std::string>>{
                                         {"TYPE", "hidden"}, {"NAME", "LIST1"}, {"ID", "LIST1_INPUT"}, {"VALUE", "1"}}));

  L->Items().Items(1)->SetSection(true);
  L->Items().Items(1)->Data().Add("x=1");
  L->SetListType(ltSettings);
  const std::string Json = WriteComponentsToJSON(*Form);
  // The copy is read into a second application and form, so nothing checked below can come from
  // the original.
  TIWApplication Other("s2", "t2");
  auto* Copy = new TIWAppForm(&Other);
  ReadComponentsFromJSON(*Copy, Json);
  auto* L2 = dynamic_cast<TPEXIPhoneList*>(Copy->FindComponent("List1"));
  ASSERT_NE(L2, nullptr);
  EXPECT_EQ(L2->ListType(), ltSettings);
  EXPECT_EQ(L2->SelectedIndex(), 1);
  ASSERT_EQ(L2->Items().Count(), 2);
  // The items travel with the list, including the section flag and the Data lines.
  EXPECT_TRUE(L2->Items().Items(1)->Section());
  EXPECT_EQ(L2->Items().Items(1)->Data().Values("x"), "1");
}

TEST_F(List, PreviewPaintsTheBackgroundAndTheName) {
  L->SetBounds(0, 0, 120, 160);
  L->SetBGColor(0x00FF0000);
  L->SetBGColorTo(0x000000FF);
  L->IWPaint();
  TCanvas& C = L->Canvas();
  EXPECT_EQ(C.Font().Size, 17);
  // 2236962 is 0x222222, the same color and size that the style block gives the row captions.
  EXPECT_EQ(C.Font().Color, 2236962);
  // One expected color for each of the 160 pixel rows. The gradient runs from top to bottom, so it
  // does not depend on X.
  const std::vector<TColor> Rows = testpaint::GradientRows(0xFF0000, 0x0000FF, 160);
  const int W = C.TextWidth("List1"), H = C.TextHeight("List1");
  // The box of the name, centered in the list: 60 and 80 are half of 120 and 160, less half the
  // text's size.
  const TRect Box = Bounds(60 - W / 2, 80 - H / 2, W, H);
  int Ink = 0;
  // Outside the box each pixel must match the gradient exactly. Inside it, pixels that differ are
  // counted as painted text.
  for (int Y = 0; Y < 160; ++Y)
    for (int X = 0; X < 120; ++X) {
      if (Box.Contains({X, Y}))
        Ink += C.Pixel(X, Y) != Rows[static_cast<size_t>(Y)];
      else
        ASSERT_EQ(C.Pixel(X, Y), Rows[static_cast<size_t>(Y)]) << X << "," << Y;
    }
  // Proves that the name is drawn without tying the test to the shape of the letters.
  EXPECT_GT(Ink, 20);

  // No color previews as the white page behind the list.
  L->SetBGColor(clNone);
  L->SetBGColorTo(clNone);
  L->IWPaint();
  // The first and the last pixel stand for the whole area.
  EXPECT_EQ(C.Pixel(0, 0), clWhite);
  EXPECT_EQ(C.Pixel(119, 159), clWhite);
}
