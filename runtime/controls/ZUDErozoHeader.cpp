/*
 * Builds the header bar in three forms: full HTML with its own script and styles, a small
 * asynchronous update, and a drawing on a canvas. The header owns its two button objects, which
 * hold their settings and call back to it to repaint. RenderHTML wires each button's click to a
 * server submit, an asynchronous callback or both; these come back through Submit and the
 * DoOnAsync methods, which fire the handlers. RenderAsync rewrites captions by element ids that
 * RenderHTML gave out, so the two must agree on them. Fonts are read through const access while
 * rendering, because the other getters make a private copy.
 */
#include "controls/ZUDErozoHeader.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultButtonFont = &SharedFont<0x00FFFFFF, fsBold, 14>;
constexpr auto DefaultHeaderFont = &SharedFont<0x00FFFFFF, fsBold, 20>;

// The header's arrow sits 10 px in and 9 px down from the control's element
// (neither the bar nor the button is positioned); the button's 17 px left
// margin makes room for its point.
constexpr TBackArrowForm HeaderArrow{
    "\t.leftButton.back", "\t.leftButton.back span.backb",
    "\t.leftButton.back:hover span.backb, .leftButton.back.hover span.backb", "\t", "rgba(255, 255, 255, 0)",
    "10px", "9px"};

// CSS height of both buttons in pixels. Their -38px top margins in RenderHTML do not follow from
// it: the buttons come after the caption in the page and are pulled up over it, so in a bar 46 px
// high their top edge lies at 46 - 38 = 8 px.
constexpr int ButtonHeight = 19;

// Runs at program start; the comma expression registers the class and then yields true.
// StaticClass builds its descriptor on first use, so it is ready however early this runs.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneHeader::StaticClass()), true);

}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneHeaderScriptEvents

const TClass& TIPhoneHeaderScriptEvents::StaticClass() {
  using T = TIPhoneHeaderScriptEvents;
  // No creating function is passed, unlike for the header itself: these objects exist as part of a
  // header and are reached through its properties.
  static const TClass C("TIPhoneHeaderScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>()
                            .Object<TStringList>("LeftButtonClick", &T::LeftButtonClick)
                            .Object<TStringList>("RightButtonClick", &T::RightButtonClick));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXLeftButton, TPEXRightButton

TIPhoneHeaderButton::TIPhoneHeaderButton(TPEXIPhoneHeader* AOwner, TPEXButtonType ButtonType)
    : FOwner(AOwner), FButtonType(ButtonType) {}

TIWFont& TIPhoneHeaderButton::Font() { return FFont.Edit(DefaultButtonFont()); }
const TIWFont& TIPhoneHeaderButton::Font() const { return FFont.Read(DefaultButtonFont()); }

// FOwner is a plain pointer without ownership. The header owns the button and so outlives it,
// which is what makes this call valid.
void TIPhoneHeaderButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  FOwner->Invalidate();
}

void TIPhoneHeaderButton::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  FOwner->Invalidate();
}

void TIPhoneHeaderButton::SetVisible(bool Value) {
  FVisible = Value;
  FOwner->Invalidate();
}

namespace {

// Both buttons publish the same list; only the declared shape differs.
template <class T>
std::vector<TPropInfo> HeaderButtonProperties(TPEXButtonType DefaultType) {
  using B = TIPhoneHeaderButton;
  // The getters and setters belong to the common base, while T names the class that publishes
  // them. DefaultType must equal the type that class passes to its constructor, btBack on the left
  // and btDefault on the right, or the published default no longer describes a new button.
  return TPropList<T>()
      .template Object<TIPhoneButtonAppearance>("Appearance", &B::Appearance)
      .Enum("ButtonType", &B::ButtonType, &B::SetButtonType, TPEXButtonTypeNames(), DefaultType)
      .String("Caption", &B::Caption, &B::SetCaption)
      .template Object<TIWFont>("Font", &B::Font)
      .String("ImageURL", &B::ImageURL, &B::SetImageURL, std::string())
      .Boolean("Visible", &B::Visible, &B::SetVisible);
}

}  // namespace

const TClass& TPEXLeftButton::StaticClass() {
  static const TClass C("TPEXLeftButton", &TPersistent::StaticClass(),
                        HeaderButtonProperties<TPEXLeftButton>(btBack));
  return C;
}

const TClass& TPEXRightButton::StaticClass() {
  static const TClass C("TPEXRightButton", &TPersistent::StaticClass(),
                        HeaderButtonProperties<TPEXRightButton>(btDefault));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneHeader

TPEXIPhoneHeader::TPEXIPhoneHeader(TComponent* AOwner) : TIWControl(AOwner) {
  // These setters run before the two buttons exist, so none of them may come to use FLeftButton or
  // FRightButton unless the buttons are created first.
  SetAlign(alTop);
  SetBGColor(13483184);
  SetBGColorTo(10650733);
  SetCaption("Header");
  SetHeight(46);
  FLeftButton = std::make_unique<TPEXLeftButton>(this);
  FRightButton = std::make_unique<TPEXRightButton>(this);
  // Captions to start from only for a header newly dropped in the designer;
  // one read from a form file gets the file's.
  const TComponentState Reading = csReading | csLoading;
  // The owner is tested for null first; a designer header without an owner gets the captions too.
  // In a running program both captions start empty.
  if (IsDesigning() && !(Owner() && (Owner()->ComponentState() & Reading))) {
    FLeftButton->SetCaption("Home");
    FRightButton->SetCaption("About");
  }
}

// The buttons point back to this header, so they are destroyed while it is still whole.
TPEXIPhoneHeader::~TPEXIPhoneHeader() {
  FRightButton.reset();
  FLeftButton.reset();
}

TIWFont& TPEXIPhoneHeader::Font() { return FFont.Edit(DefaultHeaderFont()); }
const TIWFont& TPEXIPhoneHeader::Font() const { return FFont.Read(DefaultHeaderFont()); }

const TClass& TPEXIPhoneHeader::StaticClass() {
  using T = TPEXIPhoneHeader;
  // Align is published again only to change its default to alTop, with the value names borrowed
  // from the base control. The lookup result is used unchecked, so TIWBaseControl must go on
  // publishing a property called "Align". The defaults for Align and the two colours repeat the
  // constructor's values; change them together.
  static const TClass C(
      "TPEXIPhoneHeader", &TIWControl::StaticClass(),
      TPropList<T>()
          .Enum("Align", &TIWBaseControl::Align, &TIWBaseControl::SetAlign,
                TIWBaseControl::StaticClass().FindProperty("Align")->Names, alTop)
          .Color("BGColor", &T::BGColor, &T::SetBGColor, 13483184)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, 10650733)
          .String("Caption", &T::Caption, &T::SetCaption)
          .Object<TIWFont>("Font", &T::Font)
          .Object<TPEXRightButton>("RightButton", &T::RightButton)
          .Object<TPEXLeftButton>("LeftButton", &T::LeftButton)
          .Object<TIPhoneHeaderScriptEvents>("ScriptEvents", &T::ScriptEvents),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneHeader(O); });
  return C;
}

void TPEXIPhoneHeader::SetBGColor(TIWColor Value) {
  FBGColor = Value;
  Invalidate();
}

void TPEXIPhoneHeader::SetBGColorTo(TIWColor Value) {
  FBGColorTo = Value;
  Invalidate();
}

void TPEXIPhoneHeader::SetCaption(const std::string& Value) {
  FCaption = Value;
  Invalidate();
}

void TPEXIPhoneHeader::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  Invalidate();
}

void TPEXIPhoneHeader::DoOnAsyncLeftButtonClick(TStringList& EventParams) {
  if (OnAsyncLeftButtonClick) OnAsyncLeftButtonClick(this, EventParams);
}

void TPEXIPhoneHeader::DoOnAsyncRightButtonClick(TStringList& EventParams) {
  if (OnAsyncRightButtonClick) OnAsyncRightButtonClick(this, EventParams);
}

// The base class sees the value before a handler runs. The comparison is exact, so "left" in lower
// case fires nothing.
void TPEXIPhoneHeader::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (AValue == "Left") {
    if (OnLeftButtonClick) OnLeftButtonClick(this);
  } else if (AValue == "Right") {
    if (OnRightButtonClick) OnRightButtonClick(this);
  }
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneHeader::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  // Read through the const getters: rendering leaves shared parts shared.
  const TPEXIPhoneHeader& Self = *this;
  const TPEXLeftButton& L = *FLeftButton;
  const TPEXRightButton& R = *FRightButton;
  // The arrow needs both the btBack type and a phone browser. A btBack button elsewhere gets the
  // plain form, with a 6px margin and no arrow element, but keeps the corner radius of its type.
  const bool Back = L.ButtonType() == btBack && IsPhoneBrowser(AContext);
  const TBrowser* Browser = ContextBrowser(AContext);

  TClickEvent LeftClick;
  LeftClick.HasServer = static_cast<bool>(OnLeftButtonClick);
  LeftClick.HasAsync = static_cast<bool>(OnAsyncLeftButtonClick);
  LeftClick.Closing = submitvalue::Left;
  LeftClick.Method = "DoOnAsyncLeftButtonClick";
  const TClickSnippets LeftSnippets = WireClickEvent(
      AContext, *this, LeftClick, [this](TStringList& EventParams) { DoOnAsyncLeftButtonClick(EventParams); });

  TClickEvent RightClick;
  RightClick.HasServer = static_cast<bool>(OnRightButtonClick);
  RightClick.HasAsync = static_cast<bool>(OnAsyncRightButtonClick);
  RightClick.Closing = submitvalue::Right;
  RightClick.Method = "DoOnAsyncRightButtonClick";
  const TClickSnippets RightSnippets = WireClickEvent(
      AContext, *this, RightClick, [this](TStringList& EventParams) { DoOnAsyncRightButtonClick(EventParams); });

  std::string Out;
  Out.reserve(6144 + FCaption.size() + L.Caption().size() + R.Caption().size() + L.ImageURL().size() +
              R.ImageURL().size());
  // The divs below call H + "btClick" with 'l' or 'r', so the script appended here and those
  // onclick texts must keep the same name and letters.
  AppendTwoTargetClickScript(Out, H, Self.ScriptEvents().LeftButtonClick(), LeftSnippets,
                             Self.ScriptEvents().RightButtonClick(), RightSnippets);

  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r width: 100%;\r outline: none;\r}\r#");
  Out.append(H);
  Out.append(" div.container {\r margin: 0;\r padding: 0;\r display: block;\r background-color: ");
  AppendColorToRGBString(Out, FBGColor);
  // The flat background-color comes first on purpose: a browser that cannot read the gradient
  // drops this second declaration and keeps the plain colour.
  Out.append(";\r background: ");
  AppendBarGradient(Out, FBGColor, FBGColorTo);
  Out.append(";\r}\r#");
  Out.append(H);
  Out.append(" div.container div.caption {\r border-bottom: 1px solid #666;\r display: block;\r");
  AppendFontText(Out, Self.Font(), Browser);
  Out.append(
      " padding: 10px;\r text-align: center;\r text-decoration: none;\r"
      " text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r overflow: hidden;\r"
      " text-overflow: ellipsis;\r}\r");

  const TIPhoneButtonAppearance& LA = L.Appearance();
  Out.push_back('#');
  Out.append(H);
  Out.append(" div.leftButton {\r float: left;\r margin-top: -38px;\r margin-left: ");
  Out.append(Back ? "17px" : "6px");
  Out.append(";\r height: ");
  Out.append(IntToStr(ButtonHeight));
  Out.append("px;\r");
  AppendButtonBorders(Out, LA.BorderTopColor(), LA.BorderLeftRightColor(), LA.BorderBottomColor());
  TButtonFace LeftFace;
  // L is a const reference, so this picks the const Font getter and points at the shared font.
  // Through a non-const button the same line would make a private copy on each button's first
  // rendering.
  LeftFace.Font = &L.Font();
  LeftFace.Browser = Browser;
  LeftFace.ShadowColor = LA.ShadowColor();
  LeftFace.Radius = ButtonRadius(L.ButtonType());
  LeftFace.Colors = NormalColors(LA);
  AppendButtonFace(Out, LeftFace);
  AppendButtonHoverRule(Out, H, "div.leftButton", HotColors(LA));

  const TIPhoneButtonAppearance& RA = R.Appearance();
  Out.push_back('#');
  Out.append(H);
  Out.append(" div.rightButton {\r float: right;\r margin-top: -38px;\r margin-right: 6px;\r height: ");
  Out.append(IntToStr(ButtonHeight));
  Out.append("px;\r cursor: pointer;\r");
  AppendButtonBorders(Out, RA.BorderTopColor(), RA.BorderLeftRightColor(), RA.BorderBottomColor());
  AppendColorLine(Out, " color: ", R.Font().Color());
  TButtonFace RightFace;
  RightFace.Font = &R.Font();
  RightFace.Browser = Browser;
  RightFace.ShadowColor = RA.ShadowColor();
  RightFace.Radius = ButtonRadius(R.ButtonType());
  RightFace.Colors = NormalColors(RA);
  AppendButtonFace(Out, RightFace);
  AppendButtonHoverRule(Out, H, "div.rightButton", HotColors(RA));

  // These rules style the "backb" span, which is written further down only under the same Back
  // flag; keep both conditions alike.
  if (Back) {
    const TGlossyColors Hot = HotColors(LA);
    AppendBackArrowRules(Out, H, HeaderArrow, NormalColors(LA), LA.BorderTopColor(), &Hot);
  }
  Out.append("</style>\r");

  Out.append("<div class=\"container\">\r<div class=\"caption\" id=\"");
  Out.append(H);
  // The spacer keeps the bar's height when the caption is empty or small.
  Out.append("Caption\"><span style=\"font-size:20px\">&nbsp;</span>");
  Out.append(FCaption);
  Out.append("</div>\r");
  // An image replaces the caption span altogether. The ids H + "Left" and H + "Right", which
  // RenderAsync addresses, are therefore in the page only for a visible button without an image.
  const auto AppendFace = [&](const std::string& ImageURL, std::string_view Suffix, const std::string& Caption) {
    if (!ImageURL.empty()) {
      Out.append("<img src=\"");
      Out.append(ImageURL);
      Out.append("\">\r");
    } else {
      Out.append("<span id=\"");
      Out.append(H);
      Out.append(Suffix);
      Out.append("\">");
      Out.append(Caption);
      Out.append("</span>\r");
    }
  };
  if (L.Visible()) {
    Out.append(Back ? "<div class=\"leftButton back\" onclick=\"" : "<div class=\"leftButton\" onclick=\"");
    Out.append(H);
    Out.append("btClick(this,'l');\">");
    if (Back) Out.append("<span class=\"backb\"></span>");
    AppendFace(L.ImageURL(), "Left", L.Caption());
    Out.append("</div>\r");
  }
  if (R.Visible()) {
    Out.append("<div class=\"rightButton\" onclick=\"");
    Out.append(H);
    Out.append("btClick(this,'r');\">");
    AppendFace(R.ImageURL(), "Right", R.Caption());
    Out.append("</div>\r");
  }
  Out.append("</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  AddHiddenField(*Tag, H);
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneHeader::RenderAsync(TIWCompContext& AContext) {
  // The statements added here carry the three captions and nothing else: colours, fonts, images
  // and visibility are written by RenderHTML.
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEHEADER", [this](std::string& S) {
    const std::string& H = HTMLName();
    AppendCaptionStatement(S, H, FCaption);
    // elL and elR stay undeclared page globals: page scripts may read them.
    AppendInnerHTMLStatement(S, "elL", false, H, "Left", FLeftButton->Caption());
    AppendInnerHTMLStatement(S, "elR", false, H, "Right", FRightButton->Caption());
  });
}

void TPEXIPhoneHeader::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = std::as_const(*this).Font();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  const TRect Bar = Rect(0, 0, Width(), Height());
  DrawGradient(C, FBGColor, FBGColorTo, 80, Bar, false);
  // The clear brush must come after the gradient and before the text and boxes, so that neither
  // fills its background and hides the bar.
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(Width() / 2 - C.TextWidth(FCaption) / 2, Height() / 2 - C.TextHeight(FCaption) / 2, FCaption);

  // The buttons are placeholders: half-size captions in outline boxes, in
  // the header font's face.
  const TIWFont& LF = std::as_const(*FLeftButton).Font();
  // Halving is in whole points: the default button size of 14 gives 7, and 15 would give 7 as
  // well.
  C.Font().Size = LF.Size() / 2;
  C.Font().Color = LF.Color();
  C.Font().Style = LF.Style();
  C.Pen().Color = clBlack;
  C.Pen().Width = 1;
  if (FLeftButton->Visible()) {
    C.Rectangle(5, 5, 50, Height() - 10);
    C.TextOut(10, 15, FLeftButton->Caption());
  }
  const TIWFont& RF = std::as_const(*FRightButton).Font();
  C.Font().Size = RF.Size() / 2;
  C.Font().Color = RF.Color();
  C.Font().Style = RF.Style();
  if (FRightButton->Visible()) {
    // Mirrors the left box: in a header 320 wide and 46 high it spans 270 to 315 across and 5 to
    // 36 down, with the text starting at 275, again 5 px inside the edge.
    C.Rectangle(Width() - 50, 5, Width() - 5, Height() - 10);
    C.TextOut(Width() - 45, 15, FRightButton->Caption());
  }
}

}  // namespace tapkit
