// Framework controls: page names, placement and alignment on the page,
// regions, labels and the edit base.
#include <gtest/gtest.h>

#include "web/Application.h"

using namespace tapkit;

namespace {

// Gives each test an application with an empty form, set as the active form directly and not
// through a factory. Tests fill the form with Add, render it with Body and pick out one element's
// style with StyleOf.
class PageTest : public ::testing::Test {
 protected:
  PageTest() : App("s", "t") {
    Form = new TIWAppForm(&App);
    App.SetActiveForm(Form);
  }
  // Renders the whole page afresh on each call and drops the head, so a test can change a control
  // and call it again to see the effect.
  std::string Body() {
    std::string Head, B;
    App.RenderPage(Head, B);
    return B;
  }
  // The style attribute of the element with the given id.
  std::string StyleOf(const std::string& Page, const std::string& Id) {
    const size_t Tag = Page.find("id=\"" + Id + "\"");
    // A text that no expected style occurs in, so a missing element fails the caller's check and
    // shows up in its message.
    if (Tag == std::string::npos) return "<missing>";
    // Goes back to the start of the tag first, so the style is found whether it stands before or
    // after the id. The element must have a style attribute of its own.
    const size_t Open = Page.rfind('<', Tag);
    const size_t Style = Page.find("style=\"", Open);
    return Page.substr(Style + 7, Page.find('"', Style + 7) - Style - 7);
  }
  // The form owns every control made here, whatever its parent. Position 7,9 is fixed, so
  // unaligned controls show left:7px and top:9px. The parent is set last, and the order of the
  // calls decides how siblings stack.
  template <class C>
  C* Add(const std::string& Name, TIWContainer* Parent, TAlign Align, int W, int H) {
    auto* Control = new C(Form);
    Control->SetName(Name);
    Control->SetBounds(7, 9, W, H);
    Control->SetAlign(Align);
    Control->SetParent(Parent);
    return Control;
  }
  TIWApplication App;
  TIWAppForm* Form;
};

TEST_F(PageTest, UnnamedControlsGetUniqueNamesAndCapitalPageNames) {
  auto* A = new TIWLabel(Form);
  auto* B = new TIWLabel(Form);
  A->SetParent(Form);
  B->SetParent(Form);
  // The default name is the class name without its T plus a number that is free on the form; the
  // page name is the same in capitals.
  EXPECT_EQ(A->Name(), "IWLabel1");
  EXPECT_EQ(B->Name(), "IWLabel2");
  EXPECT_EQ(A->HTMLName(), "IWLABEL1");
  EXPECT_EQ(A->HTMLControlImplementation().GetIWCLName(), "IWLABEL1IWCL");
}

TEST_F(PageTest, AlignedControlsStackAtTheEdgesAndClientFillsTheRest) {
  Add<TIWLabel>("Free", Form, alNone, 50, 20);
  Add<TIWLabel>("Top1", Form, alTop, 50, 44);
  Add<TIWLabel>("Bottom1", Form, alBottom, 50, 49);
  Add<TIWLabel>("Top2", Form, alTop, 50, 30);
  Add<TIWLabel>("Client", Form, alClient, 50, 50);
  // Comes last and is 100 high, so if it took up room the client area would start at 174 and not
  // at 74.
  auto* Hidden = Add<TIWLabel>("Hidden", Form, alTop, 50, 100);
  Hidden->SetVisible(false);
  const std::string Page = Body();
  const struct {
    const char* Id;
    const char* Style;
  } Cases[] = {
      {"FREE", "position:absolute;left:7px;top:9px;width:50px;height:20px;"},
      {"TOP1", "position:absolute;left:0px;right:0px;top:0px;height:44px;"},
      {"TOP2", "position:absolute;left:0px;right:0px;top:44px;height:30px;"},
      {"BOTTOM1", "position:absolute;left:0px;right:0px;bottom:0px;height:49px;"},
      {"CLIENT", "position:absolute;left:0px;right:0px;top:74px;bottom:49px;"},
      // Rendered hidden, so that an update can show it; it takes no room.
      {"HIDDEN", "position:absolute;left:0px;right:0px;top:74px;height:100px;visibility:hidden;"},
  };
  // Each expected text only has to occur within the style, so other properties may stand around
  // it. Top offsets add up in order of placement: Top2 starts at 44, and Client at 44 + 30 = 74.
  for (const auto& C : Cases) EXPECT_NE(StyleOf(Page, C.Id).find(C.Style), std::string::npos) << C.Id;
}

// A control that aligns itself, and hides a sibling, while it renders.
class TSelfAligning : public TIWLabel {
 public:
  using TIWLabel::TIWLabel;
  TIWBaseControl* Sibling = nullptr;
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    // Set before the base class renders, yet after the page has begun rendering, so positions
    // worked out beforehand would be out of date.
    SetAlign(alClient);
    if (Sibling) Sibling->SetVisible(false);
    return TIWLabel::RenderHTML(AContext);
  }
};

TEST_F(PageTest, LayoutFollowsWhatControlsSetWhileRendering) {
  Add<TIWLabel>("Bar", Form, alTop, 50, 40);
  auto* Earlier = Add<TIWLabel>("Earlier", Form, alTop, 50, 30);
  auto* Self = Add<TSelfAligning>("Self", Form, alNone, 175, 0);
  Self->Sibling = Earlier;
  const std::string Page = Body();
  // Bar takes 40 and Earlier gives up its 30 once hidden, so Self starts at 40. A layout computed
  // before rendering would still have it unaligned, with its own left and width.
  EXPECT_NE(StyleOf(Page, "SELF").find("position:absolute;left:0px;right:0px;top:40px;bottom:0px;"), std::string::npos)
      << StyleOf(Page, "SELF");
  EXPECT_NE(StyleOf(Page, "EARLIER").find("visibility:hidden;"), std::string::npos);
}

TEST_F(PageTest, PageOrderFollowsZIndexThenPlacement) {
  // Added first and, despite its name, last on the page, because a higher z-index goes after the
  // others. Front and Second have equal z-indexes and keep their order of placement.
  Add<TIWLabel>("Back", Form, alNone, 1, 1)->SetZIndex(5);
  Add<TIWLabel>("Front", Form, alNone, 1, 1);
  Add<TIWLabel>("Second", Form, alNone, 1, 1);
  const std::string Page = Body();
  EXPECT_LT(Page.find("id=\"FRONT\""), Page.find("id=\"SECOND\""));
  EXPECT_LT(Page.find("id=\"SECOND\""), Page.find("id=\"BACK\""));
  EXPECT_NE(StyleOf(Page, "BACK").find("z-index:5;"), std::string::npos);
}

TEST_F(PageTest, RegionRendersItsChildrenInsideItself) {
  auto* Region = Add<TIWRegion>("Region1", Form, alNone, 200, 100);
  Region->SetColor(clRed);
  Add<TIWLabel>("Inner", Region, alTop, 10, 20);
  const std::string Page = Body();
  const size_t Open = Page.find("id=\"REGION1\""), Inner = Page.find("id=\"INNER\"");
  ASSERT_NE(Inner, std::string::npos);
  EXPECT_LT(Open, Inner);
  EXPECT_LT(Inner, Page.find("</DIV></form>"));
  EXPECT_NE(StyleOf(Page, "REGION1").find("background-color:#FF0000;"), std::string::npos);
  // Controls nested in a region get their script object too, not just the form's direct children.
  EXPECT_NE(Page.find("var INNERIWCL"), std::string::npos);
}

TEST_F(PageTest, LabelEncodesItsCaptionUnlessRaw) {
  auto* L = Add<TIWLabel>("L", Form, alNone, 10, 10);
  L->SetCaption("a < b & \"c\"");
  // The enclosing > and </DIV> make sure the encoded caption is the element's entire content.
  EXPECT_NE(Body().find(">a &lt; b &amp; &quot;c&quot;</DIV>"), std::string::npos);
  L->SetRawText(true);
  L->SetCaption("<b>bold</b>");
  EXPECT_NE(Body().find("><b>bold</b></DIV>"), std::string::npos);
}

TEST_F(PageTest, EditPostsItsTextAndCutsItToMaxLength) {
  auto* E = Add<TIWCustomEdit>("Edit1", Form, alNone, 100, 20);
  E->SetMaxLength(3);
  E->SetPasswordPrompt(true);
  E->SetText("x\"y");
  E->SetFocusColor(clYellow);
  E->SetTabOrder(4);
  const std::string Page = Body();
  // The change script sits inside an attribute, so its quotes are encoded. It adds the page name
  // with a trailing comma, which separates the entries of the list.
  for (const char* Piece : {"<INPUT type=\"password\" name=\"EDIT1\" value=\"x&quot;y\" maxlength=\"3\"",
                           "tabindex=\"4\"", "onfocus=\"this.style.backgroundColor='#FFFF00';\"",
                           "window.ChangedControls += &quot;EDIT1,&quot;"})
    EXPECT_NE(Page.find(Piece), std::string::npos) << Piece;
  // The limit counts characters, not bytes: three characters keep five bytes here, where a cut at
  // three bytes would leave only "ét".
  E->SetValue("\xC3\xA9t\xC3\xA9s");  // "étés": four characters, six bytes
  EXPECT_EQ(E->Text(), "\xC3\xA9t\xC3\xA9");
  E->SetReadOnly(true);
  EXPECT_NE(Body().find("readonly=\"readonly\""), std::string::npos);
}

TEST_F(PageTest, AsyncCommonPropertiesFollowAlignment) {
  auto* Free = Add<TIWLabel>("Free", Form, alNone, 30, 40);
  auto* Bar = Add<TIWLabel>("Bar", Form, alTop, 30, 44);
  Bar->SetVisible(false);
  // No request is running, so the context is built by hand, with the page context declared first
  // because the other is constructed from it.
  TIWPageContext40 Page;
  TIWCompContext Context(&App, Page);
  TIWXMLTag A("control"), B("control");
  Free->RenderAsyncCommonProperties(Context, A, AllAsyncCommonProperties);
  Bar->RenderAsyncCommonProperties(Context, B, AllAsyncCommonProperties);
  EXPECT_EQ(A.Render(), "<control left=\"7\" top=\"9\" width=\"30\" height=\"40\" visible=\"true\" enabled=\"true\" "
                        "zindex=\"0\"/>");
  // A top-aligned control sends only its height, since its left, top and width follow from the
  // layout. Sending them would override its place at the edge.
  EXPECT_EQ(B.Render(), "<control height=\"44\" visible=\"false\" enabled=\"true\" zindex=\"0\"/>");
}

TEST_F(PageTest, ControlRemovedFromItsParentLeavesThePage) {
  auto* Region = Add<TIWRegion>("Region1", Form, alNone, 200, 100);
  auto* L = Add<TIWLabel>("Inner", Region, alNone, 10, 10);
  // The region is only the label's parent; the form owns it. Deleting the region therefore clears
  // the label's parent but leaves the label alive, off the page until it gets a new parent.
  delete Region;
  EXPECT_EQ(L->Parent(), nullptr);
  EXPECT_EQ(Body().find("INNER"), std::string::npos);
  L->SetParent(Form);
  EXPECT_NE(Body().find("id=\"INNER\""), std::string::npos);
}

}  // namespace
