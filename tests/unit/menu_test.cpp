// The tab-bar menu: defaults and the published list, the designer-only
// captions, item copying, the exact page text of a small menu (script with
// unit-carrying badge placement, style, markup and its conditions), the
// cells' width rule, which snippet wins, the posted-index table, Submit and
// the callback through the request cycle, the in-place update and the
// design-time preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZUDErozoMenu.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// Drives one tab-bar menu through construction, streaming, page render, posted values, in-place
// update and design-time painting, and compares the results with literal text or pixels. The
// fixture puts the menu on the active form of an application, and the helpers return a full render
// or an update script as one string. Named "Menu1", the menu appears as MENU1 in script, ids and
// form fields. Request tests render first, then post fields to the application and look at the
// selection, the recorded handler calls and the response. The caption and preview tests need no
// application and use a bare owner.
class Menu : public ::testing::Test {
 protected:
  Menu() : Form(new TIWAppForm(&App)), M(new TPEXIPhoneMenu(Form)), Context(&App, Page) {
    M->SetName("Menu1");
    M->SetParent(Form);
    App.SetActiveForm(Form);
  }

  // Two items: a selected one without a selected image and with a shown
  // badge, and one without an image whose badge is hidden.
  void AddTwoItems() {
    TIPhoneMenuItem* Home = M->Items().Add();
    Home->SetCaption("Home");
    Home->SetImage("h.png");
    Home->SetIndicatorCaption("3");
    Home->SetIndicatorVisible(true);
    TIPhoneMenuItem* Mail = M->Items().Add();
    Mail->SetCaption("<b>Mail</b>");
    // Together the items cover both gaps: Home lacks a selected image, so its normal one is
    // expected in both script arrays, while Mail has only a selected image, so its normal entry is
    // an empty string.
    Mail->SetSelectedImage("m2.png");
    M->SetSelectedIndex(0);
  }

  // Does a full render, checks the parts that are the same for every menu, and returns the text in
  // front of the hidden input. That input carries the selected index back to the server under the
  // name MENU1.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = M->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Contents().Count(), 2);
    const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
    EXPECT_NE(Input, nullptr);
    // The ASSERT macros need a function returning void, so a missing input is recorded by the
    // EXPECT above and this test keeps the null pointer from being read.
    if (Input) {
      EXPECT_EQ(Input->Params().Items(),
                (std::vector<std::pair<std::string, std::string>>{
                    {"TYPE", "hidden"}, {"NAME", "MENU1"}, {"ID", "MENU1_INPUT"}}));
    }
    return LeadingText(*Tag);
  }

  // The expected CSS comes from the font itself, so these tests pin where the font text stands and
  // the added pixel size line, not how a font writes its own style.
  std::string FontText(const TIWFont& F) const {
    return F.FontToStringStyle(&App.Browser(), nullptr) + "\r font-size: " + std::to_string(F.Size()) + "px;\r";
  }

  // The call a tap makes when an async handler is assigned. The quoted name must equal the
  // callback that the render registers with the application, which PageText checks.
  std::string Ajax() const {
    return "processAjaxEvent('onClick', " + M->HTMLControlImplementation().GetIWCLName() +
           ",'MENU1.DoOnAsyncItemClick',true, null, true);";
  }

  // Returns the script of an in-place update. The returned tag carries only id and type here; the
  // script itself goes to the application's callback response, which is cleared first so that a
  // second call in the same test still finds exactly one script.
  std::string AsyncScript() {
    TIWApplication::TBinding Bind(&App);
    App.CallBackResponse().Clear();
    std::unique_ptr<TIWXMLTag> Tag = M->RenderAsync(Context);
    EXPECT_NE(Tag, nullptr);
    if (Tag) {
      EXPECT_EQ(Tag->Params().GetValue("id"), "MENU1");
      EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPHONEMENU");
    }
    EXPECT_EQ(App.CallBackResponse().Scripts().size(), 1u);
    // A missing script yields an empty string, so the caller's comparison fails instead of
    // indexing an empty list.
    return App.CallBackResponse().Scripts().empty() ? std::string() : App.CallBackResponse().Scripts()[0];
  }

  // The second argument is the token that the request tests post back as "t". Members are
  // initialized in declaration order, so App has to stand before Form, and Page before Context,
  // because each later one is built from the earlier.
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneMenu* M;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// Adds the menu to the page's list of changed controls only if it is not there yet. Each name ends
// with a comma, which is why the request tests post "MENU1," in the changed field.
const std::string Changed = "  if (!containsName(\"MENU1\")) {\r \t window.ChangedControls += \"MENU1,\";\r}\r";

}  // namespace

// Pins what a new menu looks like, which properties it publishes itself, and that a form written
// to JSON and read back gives the same menu.
TEST_F(Menu, ConstructorDefaultsAndPublishedList) {
  EXPECT_EQ(M->BGColor(), 0x494949);
  EXPECT_EQ(M->BGColorTo(), 0x000000);
  EXPECT_EQ(M->SelectedBGColor(), 0x828282);
  EXPECT_EQ(M->SelectedBGColorTo(), 0x252525);
  EXPECT_EQ(M->SelectedIndex(), -1);
  EXPECT_EQ(M->Align(), alBottom);
  EXPECT_EQ(M->Height(), 48);
  EXPECT_EQ(M->Font().Color(), 0x999999);
  EXPECT_EQ(M->SelectedFont().Color(), 0xFCFCFC);
  // The normal and the selected font start with the same size and style; only their colors differ.
  for (const TIWFont* F : {&M->Font(), &M->SelectedFont()}) {
    EXPECT_EQ(F->Size(), 12);
    EXPECT_EQ(F->Style(), TFontStyles(fsBold));
  }
  EXPECT_EQ(M->Items().Count(), 0);
  EXPECT_TRUE(M->ScriptEvents().ItemClick().IsEmpty());

  const TClass& C = TPEXIPhoneMenu::StaticClass();
  std::vector<std::string> Own;
  for (const TPropInfo& P : C.OwnProperties()) Own.push_back(P.Name);
  EXPECT_EQ(Own, (std::vector<std::string>{"Align", "BGColor", "BGColorTo", "Font", "Indicator", "Items",
                                            "ScriptEvents", "SelectedBGColor", "SelectedBGColorTo", "SelectedFont",
                                            "SelectedIndex"}));
  // The declared stream defaults differ from what a new menu has for two colors.
  EXPECT_EQ(C.FindProperty("BGColor")->Default, TPropValue(int64_t{0x2E2E2E}));
  EXPECT_EQ(C.FindProperty("SelectedBGColor")->Default, TPropValue(int64_t{0x484848}));

  // A form round trip keeps items, badges and the selection.
  AddTwoItems();
  // The constructor sets alBottom, so another value is needed to show that the alignment really
  // travels through the JSON.
  M->SetAlign(alTop);
  const std::string Json = WriteComponentsToJSON(*Form);
  TIWAppForm Copy(nullptr);
  ReadComponentsFromJSON(Copy, Json);
  auto* Read = dynamic_cast<TPEXIPhoneMenu*>(Copy.FindComponent("Menu1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Align(), alTop);
  // This has to be the constructor's color and not the declared stream default 0x2E2E2E.
  EXPECT_EQ(Read->BGColor(), 0x494949);
  ASSERT_EQ(Read->Items().Count(), 2);
  EXPECT_EQ(Read->Items().Items(1)->Caption(), "<b>Mail</b>");
  EXPECT_EQ(Read->Items().Items(1)->SelectedImage(), "m2.png");
  EXPECT_EQ(Read->Items().Items(0)->IndicatorCaption(), "3");
  EXPECT_TRUE(Read->Items().Items(0)->IndicatorVisible());
  EXPECT_EQ(Read->SelectedIndex(), 0);
}

TEST(MenuCaptions, DefaultCaptionsOnlyForAMenuDroppedInTheDesigner) {
  struct TCase {
    const char* What;
    bool Designing;
    TComponentState OwnerState;
    bool Captions;
  };
  const TCase Cases[] = {
      {"made in code", false, 0, false},
      {"dropped in the designer", true, 0, true},
      {"read by the designer", true, csReading, false},
      {"loaded by the designer", true, csLoading, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TComponent Owner(nullptr);
    Owner.SetDesigning(C.Designing);
    if (C.OwnerState) Owner.SetComponentStateFlag(static_cast<TComponentStateFlag>(C.OwnerState), true);
    auto* M = new TPEXIPhoneMenu(&Owner);
    // The flags are cleared before any item is added, so a missing caption can only result from
    // the owner's state while the menu was being constructed. Setting them after construction
    // would test something else.
    Owner.SetComponentStateFlag(csReading, false);
    Owner.SetComponentStateFlag(csLoading, false);
    M->Items().Add();
    M->Items().Add();
    EXPECT_EQ(M->Items().Items(0)->Caption(), C.Captions ? "Item 0" : "");
    EXPECT_EQ(M->Items().Items(1)->Caption(), C.Captions ? "Item 1" : "");
    // The inspector names an item by its caption, or by its index.
    EXPECT_EQ(M->Items().Items(1)->DisplayName(), "Item 1");
  }
}

TEST_F(Menu, AssignCopiesAnItemButNotItsBadge) {
  AddTwoItems();
  TIPhoneMenuItem* Home = M->Items().Items(0);
  Home->SetSelectedImage("h2.png");
  Home->SetName("home");
  Home->SetTag(7);
  TIPhoneMenuItem* Target = M->Items().Add();
  // The target starts with its own badge text and a hidden badge, while Home has "3" and a shown
  // one. A copied badge would therefore change both values checked below.
  Target->SetIndicatorCaption("keep");
  Target->Assign(*Home);
  EXPECT_EQ(Target->Caption(), "Home");
  EXPECT_EQ(Target->Image(), "h.png");
  EXPECT_EQ(Target->SelectedImage(), "h2.png");
  EXPECT_EQ(Target->Name(), "home");
  EXPECT_EQ(Target->Tag(), 7);
  EXPECT_EQ(Target->IndicatorCaption(), "keep");
  EXPECT_FALSE(Target->IndicatorVisible());
  // Any other source changes nothing.
  TStringList Other;
  Target->Assign(Other);
  EXPECT_EQ(Target->Caption(), "Home");
}

// Compares the whole page text, so any change in spacing, line ends or order fails here. In the
// expected placement script a badge is centered on its image's right edge, plus one button width
// per preceding item. With an image at 65, 30 wide, a badge 20 wide and buttons 160 wide, the
// second badge gets 65 + 30 - 10 + 160 = 245px.
TEST_F(Menu, PageText) {
  AddTwoItems();
  // With a script event and an async handler both set, the click function must contain both, the
  // script event first.
  M->ScriptEvents().ItemClick().Add("log(index);");
  M->OnAsyncItemClick = [](TObject*, TStringList&, int) {};
  // The click function first resets every button, then marks the tapped one by joining name and
  // index: "MENU1" + 1 is the id MENU11. The index is stored in the hidden input before the script
  // event and the async call run, so both already see the new value. Loading, resizing and turning
  // the device each place the badges again, since their positions depend on the layout.
  const std::string Script =
      "<script>\r"
      "  var MENU1Image = new Array(2);\r"
      "  var MENU1SelImage = new Array(2);\r"
      "MENU1Image[0] = \"h.png\";\r"
      "MENU1SelImage[0] = \"h.png\";\r"
      "MENU1Image[1] = \"\";\r"
      "MENU1SelImage[1] = \"m2.png\";\r"
      "function MENU1btClick(ctrl,index){\r" +
      Changed +
      "document.getElementById(\"MENU10\").className = \"menuButton\";\r"
      "document.getElementById(\"MENU10\").firstChild.src = MENU1Image[0];\r"
      "document.getElementById(\"MENU11\").className = \"menuButton\";\r"
      "document.getElementById(\"MENU11\").firstChild.src = MENU1Image[1];\r"
      "document.getElementById(\"MENU1\" + index).className = \"menuButtonSel\";\r"
      "document.getElementById(\"MENU1\" + index).firstChild.src = MENU1SelImage[index];\r"
      "FindElem(\"MENU1_INPUT\").value = index;\r"
      "log(index);\r\n" +
      Ajax() +
      "\r}\r"
      "function MENU1Init(){\r"
      " for (i = 0; i < 2; i++){\r"
      "   ind = document.getElementById(\"MENU1Ind\" + i);\r"
      "   img = document.getElementById(\"MENU1Img\" + i);\r"
      "   if (ind && img){\r"
      "     ind.style.top = (img.offsetTop - 2) + \"px\";\r"
      "     ind.style.left = (img.offsetLeft + img.offsetWidth - ind.offsetWidth / 2 + "
      "(img.parentNode.offsetWidth * i)) + \"px\";\r"
      "   }\r"
      " }\r"
      "}\r"
      "window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', MENU1Init, false);\r"
      "if ('onorientationchange' in window) window.addEventListener('resize', MENU1Init, false);\r"
      "window.addEventListener('load', MENU1Init, false);\r"
      "</script>\r";
  // The plain background color comes before the gradient as a fallback for browsers that drop the
  // gradient line. In the badge rule the font text comes first, so the white color and bold weight
  // after it win. Two items give each cell 50%, and the menu's height of 48 becomes the
  // container's height.
  const std::string Style =
      "<style>\r"
      "#MENU1 {\r width: 100%;\r}\r"
      "#MENU1 div.container {\r border-top: 1px solid #666;\r margin: 0;\r padding: 0;\r display: block;\r"
      " background-color: #494949;\r"
      " background: -webkit-gradient(linear, left top, left bottom, from(#494949), to(#000000));\r"
      " height:48px;\r overflow:hidden;\r}\r"
      "#MENU1 div.menuButton, #MENU1 div.menuButtonSel {\r cursor: default;\r height: 100%;\r width: 100%;\r"
      " -webkit-tap-highlight-color: rgba(0,0,0,0);\r display:block;\r text-align:center;\r" +
      FontText(M->Font()) +
      "}\r"
      "#MENU1 div.menuButton img, #MENU1 div.menuButtonSel img{\r padding-top:5px;padding-bottom:0px;\r}\r"
      "#MENU1 div.menuButtonSel {\r" +
      FontText(M->SelectedFont()) +
      " background-color: #828282;\r"
      " background: -webkit-gradient(linear, left top, left bottom, from(#828282), to(#252525));\r"
      " -webkit-border-radius: 4px;\r}\r"
      "#MENU1 div.container table {\r width:100%;\r height:100%;\r text-align:center;\r}\r"
      "#MENU1 div.container table td{\r padding-top:2px;padding-bottom:2px;\r width: 50%;\r}\r"
      ".MENU1indicator {\r" +
      FontText(M->Font()) +
      "  font-weight:bold;color:#fff;\r"
      "\tborder:2px solid #FFFFFF;\r"
      "  -webkit-border-radius: 10px;\r"
      "\tbackground: -webkit-gradient(linear, left top, left bottom, from(#F6BDC0), to(#AF0002));\r"
      "\tpadding:1px 5px 1px;\r"
      "\tposition:absolute;\r"
      "\tpointer-events:none;\r}\r"
      "</style>\r";
  // The image must be the first child of its button, because the click script reaches it through
  // firstChild. The badge stands outside the button for the same reason. A hidden badge is still
  // written, with display:none, so that a later update finds an element to fill and show.
  const std::string Markup =
      "<div class=\"container\"><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>\r"
      "<td><div class=\"MENU1indicator\" id=\"MENU1Ind0\">3</div>"
      "<div id=\"MENU10\" onclick=\"MENU1btClick(this,0);\" class=\"menuButtonSel\">"
      "<img  src=\"h.png\" id=\"MENU1Img0\"><br>Home</div></td>\r"
      "<td><div class=\"MENU1indicator\" id=\"MENU1Ind1\" style=\"display:none;\"></div>"
      "<div id=\"MENU11\" onclick=\"MENU1btClick(this,1);\" class=\"menuButton\">"
      "<img style=\"visibility:hidden;\" src=\"\" id=\"MENU1Img1\"><br><b>Mail</b></div></td>\r"
      "</tr></table>\r</div>\r";
  EXPECT_EQ(Render(), Script + Style + Markup);
  // The page is also told to run the placement function at start, in addition to the listeners in
  // the script.
  EXPECT_EQ(Page.InitProcs(), (std::vector<std::string>{"MENU1Init();"}));
  EXPECT_TRUE(App.HasCallBack("MENU1.DoOnAsyncItemClick"));
  EXPECT_TRUE(Page.ScriptFiles().empty());
}

// Index 0 is covered by PageText; here the selection is on the other item, on none, and past the
// end. The strings are exact down to the spaces: a normal image has two before src, a selected
// image one.
TEST_F(Menu, SelectionPicksTheImageAndClass) {
  AddTwoItems();
  struct TCase {
    int Selected;
    const char* Home;
    const char* Mail;
  };
  const TCase Cases[] = {
      // A selected item with a selected image shows it, and its img loses the hidden style.
      {1, "class=\"menuButton\"><img  src=\"h.png\" id=\"MENU1Img0\">",
       "class=\"menuButtonSel\"><img src=\"m2.png\" id=\"MENU1Img1\">"},
      {-1, "class=\"menuButton\"><img  src=\"h.png\" id=\"MENU1Img0\">",
       "class=\"menuButton\"><img style=\"visibility:hidden;\" src=\"\" id=\"MENU1Img1\">"},
      // An index the menu lacks marks no button.
      {5, "class=\"menuButton\"><img  src=\"h.png\"", "class=\"menuButton\"><img style=\"visibility:hidden;\""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Selected);
    M->SetSelectedIndex(C.Selected);
    const std::string T = Render();
    EXPECT_TRUE(Has(T, C.Home)) << T;
    EXPECT_TRUE(Has(T, C.Mail)) << T;
    // This attribute text occurs only in the markup, since the script assigns className and the
    // style rules use a dot, so a match means that a button is really marked.
    EXPECT_EQ(Has(T, "class=\"menuButtonSel\">"), C.Selected == 0 || C.Selected == 1);
  }
}

// The share is 100 divided by the item count and cut to a whole percent: 3 items give 33 and 7
// give 14. An empty menu must still render, with 100% and a row without cells.
TEST_F(Menu, CellWidthIsAnEqualShareOfTheBar) {
  struct TCase {
    int Items;
    const char* Width;
  };
  for (const TCase& C : {TCase{0, " width: 100%;\r"}, TCase{1, " width: 100%;\r"}, TCase{3, " width: 33%;\r"},
                         TCase{7, " width: 14%;\r"}}) {
    SCOPED_TRACE(C.Items);
    // One menu serves all cases, so the items of the previous case have to go first.
    M->Items().Clear();
    for (int i = 0; i < C.Items; ++i) M->Items().Add();
    const std::string T = Render();
    EXPECT_TRUE(Has(T, std::string("#MENU1 div.container table td{\r padding-top:2px;padding-bottom:2px;\r") +
                           C.Width + "}\r"))
        << T;
    if (C.Items == 0) {
      EXPECT_TRUE(Has(T, "cellspacing=\"0\"><tr>\r</tr></table>\r</div>\r")) << T;
      EXPECT_TRUE(Has(T, "  var MENU1Image = new Array(0);\r")) << T;
    }
  }
}

// Walks through the three outcomes of a tap: nothing further, a submit, or an async call. The
// assigned handlers decide which one is written.
TEST_F(Menu, AnAssignedAsyncEventTakesPrecedenceOverTheSubmit) {
  AddTwoItems();
  const std::string Submit = "  return SubmitClick(\"MENU1\", index, true, \"\");\r";
  // Each expected snippet is joined to the line that stores the index, which proves that it
  // follows directly and that nothing else stands before the closing brace.
  const std::string Tail = "FindElem(\"MENU1_INPUT\").value = index;\r";
  EXPECT_TRUE(Has(Render(), Tail + "}\r")) << "no event: the tap only marks the tab";
  M->OnItemClick = [](TComponent*, int) {};
  EXPECT_TRUE(Has(Render(), Tail + Submit + "}\r"));
  M->OnAsyncItemClick = [](TObject*, TStringList&, int) {};
  // OnItemClick is still assigned at this point, so the missing SubmitClick shows that the async
  // event replaces the submit and does not join it.
  const std::string T = Render();
  EXPECT_TRUE(Has(T, Tail + Ajax() + "\r}\r")) << T;
  EXPECT_FALSE(Has(T, "SubmitClick")) << T;
}

// SetValue has three outcomes: it takes a button's index, ignores an empty text, or throws and
// leaves the selection as it was.
TEST_F(Menu, PostedIndexTable) {
  AddTwoItems();
  for (const char* Taken : {"1", "0", ""}) {
    SCOPED_TRACE(Taken);
    // Index 4 names no button, yet the setter accepts it; only posted values are checked against
    // the items. It differs from every value posted here, so both a change and an ignored empty
    // post can be seen.
    M->SetSelectedIndex(4);
    EXPECT_NO_THROW(M->SetValue(Taken));
    EXPECT_EQ(M->SelectedIndex(), *Taken ? std::stoi(Taken) : 4);
  }
  // Only a stale or forged page posts what is no button's index.
  for (const char* Refused : {"-1", "2", "2147483647"}) {
    // These are readable numbers outside 0 to 1. Even -1, which means no selection when set in
    // code, is refused when posted.
    SCOPED_TRACE(Refused);
    M->SetSelectedIndex(1);
    EXPECT_THROW(M->SetValue(Refused), EIWValueRefused);
    EXPECT_EQ(M->SelectedIndex(), 1);
  }
  // These cannot be read as an int at all, the first because it is too large, and they raise a
  // different exception. The difference matters to a request: see the status codes in the submit
  // test.
  for (const char* Unreadable : {"99999999999", "abc", "1.5", " 1", "1x"}) {
    SCOPED_TRACE(Unreadable);
    M->SetSelectedIndex(1);
    EXPECT_THROW(M->SetValue(Unreadable), EConvertError);
    EXPECT_EQ(M->SelectedIndex(), 1);
  }
}

TEST_F(Menu, SubmitFiresTheItemEventWithThePostedIndex) {
  AddTwoItems();
  // A handler is assigned before the render so that the page is the one that submits; the
  // recording handler then replaces it.
  M->OnItemClick = [](TComponent*, int) {};
  Render();
  std::vector<int> Seen;
  M->OnItemClick = [&](TComponent* Sender, int Index) {
    EXPECT_EQ(Sender, M);
    Seen.push_back(Index);
  };
  for (const char* Posted : {"1", "0", "", "abc", "2", "-1"}) {
    TRequestResult R = App.ExecuteSubmit({{std::string(formfield::Token), "t"},
                                          {std::string(formfield::Changed), "MENU1,"},
                                          {"MENU1", Posted},
                                          {std::string(formfield::Action), "MENU1"},
                                          {std::string(formfield::ActionParam), Posted}});
    // Only the unreadable text fails the request. An index that is merely out of range, "2" or
    // "-1", is dropped and the request still ends with 200.
    EXPECT_EQ(R.Status, std::string_view(Posted) == "abc" ? 400 : 200) << R.Message;
  }
  // No event for a submit without a button's index: there was no tap to report.
  EXPECT_EQ(Seen, (std::vector<int>{1, 0}));
  // The last accepted post was "0"; none of the four posts after it may move the selection.
  EXPECT_EQ(M->SelectedIndex(), 0);
  // Nor for a submit value past the buttons that comes without a posted index.
  App.ExecuteSubmit({{std::string(formfield::Action), "MENU1"}, {std::string(formfield::ActionParam), "5"}});
  EXPECT_EQ(Seen, (std::vector<int>{1, 0}));
}

TEST_F(Menu, CallBackSeesThePostedIndexAndUpdatesBadgesInPlace) {
  AddTwoItems();
  std::vector<int> Seen;
  M->OnAsyncItemClick = [&](TObject* Sender, TStringList& Params, int Index) {
    EXPECT_EQ(Sender, M);
    // The handler gets the index as a number and the posted fields as text. Both say 1 although
    // the selection was 0 before the request, so the posted value is applied before the handler
    // runs.
    EXPECT_EQ(Params.Values("MENU1"), std::to_string(Index));
    Seen.push_back(Index);
    M->Items().Items(1)->SetIndicatorCaption("new");
    M->Items().Items(1)->SetIndicatorVisible(true);
  };
  Render();
  TRequestResult R = App.ExecuteCallBack({{std::string(formfield::CallBack), "MENU1.DoOnAsyncItemClick"},
                                          {std::string(formfield::Token), "t"},
                                          {std::string(formfield::Sender), "MENU1"},
                                          {std::string(formfield::Changed), "MENU1,"},
                                          {"MENU1", "1"}});
  EXPECT_EQ(R.Status, 200) << R.Message;
  EXPECT_EQ(Seen, (std::vector<int>{1}));
  EXPECT_TRUE(Has(R.Body, "<control id=\"MENU1\" type=\"TPEXIPHONEMENU\"")) << R.Body;
  // The badge was hidden and empty at render time. The handler's changes must come back in the
  // same response, as script that fills and shows the existing element.
  EXPECT_TRUE(Has(R.Body, "  iel.innerHTML = \"new\";\r  iel.style.display = \"\";\r")) << R.Body;

  // Forged: an index past the buttons, or none posted while the selection
  // names no button. No handler runs; the request changes nothing.
  M->SetSelectedIndex(-1);
  for (const TFormFields& Forged :
       {TFormFields{{std::string(formfield::Changed), "MENU1,"}, {"MENU1", "2"}},
        TFormFields{{std::string(formfield::Changed), "MENU1,"}, {"MENU1", "2147483647"}}, TFormFields{}}) {
    TFormFields F{{std::string(formfield::CallBack), "MENU1.DoOnAsyncItemClick"},
                  {std::string(formfield::Sender), "MENU1"}};
    // Each forged set is added to the same callback and sender fields; the last set is empty, so
    // that request posts no index.
    F.insert(F.end(), Forged.begin(), Forged.end());
    R = App.ExecuteCallBack(F);
    EXPECT_EQ(R.Status, 200) << R.Message;
    EXPECT_EQ(Seen, (std::vector<int>{1}));
    EXPECT_EQ(M->SelectedIndex(), -1);
  }
}

TEST_F(Menu, RenderAsyncScript) {
  AddTwoItems();
  // For each item the badge is updated, then the button, and after the items the hidden input. The
  // placement function has to run after the texts are in, because a badge's width, and with it its
  // position, depends on its text.
  EXPECT_EQ(AsyncScript(),
            "<![CDATA[" + Changed +
                "var iel = document.getElementById(\"MENU1Ind0\");\rif (iel){\r  iel.innerHTML = \"\";\r"
                "  iel.innerHTML = \"3\";\r  iel.style.display = \"\";\r}\r"
                "var el = document.getElementById(\"MENU10\");\rif (el){\r el.className = \"menuButtonSel\";\r"
                "el.childNodes[0].src = \"h.png\";\r}\r"
                "var iel = document.getElementById(\"MENU1Ind1\");\rif (iel){\r  iel.innerHTML = \"\";\r"
                "  iel.innerHTML = \"\";\r  iel.style.display = \"none\";\r}\r"
                "var el = document.getElementById(\"MENU11\");\rif (el){\r el.className = \"menuButton\";\r"
                "el.childNodes[0].src = \"\";\r}\r"
                "var vel = document.getElementById(\"MENU1_INPUT\");\rif (vel){\r  vel.value = \"0\";\r}\r"
                "MENU1Init();\r"
                "document.getElementById(\"MENU1\").style.visibility = \"\";]]>");

  // The selected item shows its selected image; texts stay inside their
  // script strings; a hidden menu hides.
  M->SetSelectedIndex(1);
  // The quote would end the script string and the closing tag contains a slash, so both must
  // arrive with a backslash.
  M->Items().Items(0)->SetIndicatorCaption("a\"b</div>");
  M->SetVisible(false);
  const std::string S = AsyncScript();
  EXPECT_TRUE(Has(S, " el.className = \"menuButtonSel\";\rel.childNodes[0].src = \"m2.png\";\r")) << S;
  EXPECT_TRUE(Has(S, "  iel.innerHTML = \"a\\\"b<\\/div>\";\r")) << S;
  EXPECT_TRUE(Has(S, "style.visibility = \"hidden\";]]>")) << S;
  // The field posts what the page shows: the index, or nothing for none.
  EXPECT_TRUE(Has(S, "  vel.value = \"1\";\r")) << S;
  // An empty field is the form of "none" that can be posted back: SetValue ignores an empty text
  // but refuses "-1".
  M->SetSelectedIndex(-1);
  EXPECT_TRUE(Has(AsyncScript(), "  vel.value = \"\";\r"));
}

// A change made inside a handler reaches the page only if it marks the menu as changed. Captions,
// badges and new items do; setting an image or the selection alone does not, and the response then
// has no control element for the menu.
TEST_F(Menu, ItemChangesThatShowMarkTheMenuChanged) {
  AddTwoItems();
  TIPhoneMenuItem* Item = M->Items().Items(0);
  struct TCase {
    const char* What;
    std::function<void()> Change;
    bool Marks;
  };
  const TCase Cases[] = {
      {"caption", [&] { Item->SetCaption("x"); }, true},
      {"badge text", [&] { Item->SetIndicatorCaption("x"); }, true},
      {"badge shown", [&] { Item->SetIndicatorVisible(false); }, true},
      {"new item", [&] { M->Items().Add(); }, true},
      {"image", [&] { Item->SetImage("x.png"); }, false},
      {"selection", [&] { M->SetSelectedIndex(1); }, false},
  };
  Render();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // The change runs inside the callback, so the response shows whether it marked the menu. No
    // index is posted, and the handler runs because the current selection 0 names a button; with
    // -1 it would not.
    M->OnAsyncItemClick = [&](TObject*, TStringList&, int) { C.Change(); };
    const TRequestResult R =
        App.ExecuteCallBack({{std::string(formfield::CallBack), "MENU1.DoOnAsyncItemClick"}});
    EXPECT_EQ(Has(R.Body, "<control id=\"MENU1\""), C.Marks) << R.Body;
    // Renders the page anew, so that each case starts from a freshly rendered menu, as the first
    // one does.
    Render();
  }
}

// Paints the designer's picture without a page or an application and checks single pixels. The
// height of 48 is the constructor's; only the width is set.
TEST(MenuPreview, BarNameAndItemBoxes) {
  TComponent Owner(nullptr);
  auto* M = new TPEXIPhoneMenu(&Owner);
  M->SetName("Tabs");
  M->SetWidth(300);
  M->SetBGColor(0x000080);
  M->SetBGColorTo(0x800000);
  M->IWPaint();
  TCanvas& C = M->Canvas();
  ASSERT_EQ(C.Width(), 300);
  ASSERT_EQ(C.Height(), 48);
  EXPECT_EQ(C.Pixel(10, 0), 0x000080);
  // The top row has the exact start color, while the last row only has to be near the end color:
  // its high byte must exceed 0x70 on the way to 0x80.
  EXPECT_GT(C.Pixel(10, 47) >> 16, 0x70);
  // Without items the name stands in the middle, and there are no boxes.
  int Ink = 0;
  // Counts pixels of exactly the font color in a 60 px band around the middle, 150. Both gradient
  // colors have zero in the middle byte, so 0x999999 cannot come from the background and must be
  // text.
  for (int Y = 0; Y < 48; ++Y)
    for (int X = 120; X < 180; ++X) Ink += C.Pixel(X, Y) == M->Font().Color();
  EXPECT_GT(Ink, 5);
  // This point lies on the left edge of the first box once there are items, so it must not be
  // white yet.
  EXPECT_NE(C.Pixel(5, 20), clWhite);

  M->Items().Add();
  M->Items().Add();
  M->Items().Add();
  M->IWPaint();
  // Three boxes of 100 px: from i * 100 + 5 to (i + 1) * 100 (right edge exclusive), 5 to 38.
  for (const int X : {5, 99, 105, 199, 205, 299}) {
    EXPECT_EQ(C.Pixel(X, 20), clWhite) << X;
    EXPECT_EQ(C.Pixel(X, 5), clWhite) << X;
  }
  EXPECT_EQ(C.Pixel(50, 5), clWhite);
  EXPECT_EQ(C.Pixel(50, 37), clWhite);
  // Row 38 is the first one below the box: the bottom edge is exclusive, like the right one.
  EXPECT_NE(C.Pixel(50, 38), clWhite);
  // Column 102 lies in the gap between the first box, which ends at 99, and the second, which
  // starts at 105.
  EXPECT_NE(C.Pixel(102, 20), clWhite);
  // The middle of a box is not white, so the white pixels above belong to its edges and not to a
  // solid white fill.
  EXPECT_NE(C.Pixel(50, 20), clWhite);
}
