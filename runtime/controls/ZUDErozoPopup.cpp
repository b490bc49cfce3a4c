/*
 * Renders a popup panel with an arrow, a caption and either buttons or a region moved into it, and
 * handles the taps that come back. RenderHTML writes script, style and markup and queues Show or
 * Hide, then Init and InitAsync; RenderAsync sends fresh markup and page variables and relies on
 * the functions and style already in the page. There, Show, Hide and btClick write "show", "hide"
 * or a button index to one hidden field. SetValue turns that into visibility or FButtonIndex, and
 * Clickable guards each use of an index before a handler runs.
 */
#include "controls/ZUDErozoPopup.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

// Entry i here and entry i of Words in GetPosition stand for the same position, so the two lists
// have to be reordered or extended together.
const std::vector<std::string>& TIWArrowPositionNames() {
  static const std::vector<std::string> Names{"apTopLeft",    "apTopCenter",    "apTopRight",   "apBottomLeft",
                                              "apBottomCenter", "apBottomRight", "apLeftTop",    "apLeftCenter",
                                              "apLeftBottom", "apRightTop",     "apRightCenter", "apRightBottom"};
  return Names;
}

// The enum value is used as an index, so index 4 gives "bottomcenter"; at() throws for a value
// past the twelve words. The word serves both as the end of a CSS class name and as the text the
// placement script compares, so its spelling must match Placements.
const std::string& GetPosition(TIWArrowPosition Position) {
  static const std::vector<std::string> Words{"topleft",    "topcenter",  "topright",   "bottomleft",
                                              "bottomcenter", "bottomright", "lefttop",    "leftcenter",
                                              "leftbottom", "righttop",   "rightcenter", "rightbottom"};
  return Words.at(static_cast<size_t>(Position));
}

const std::vector<std::string>& TIWPositionTypeNames() {
  static const std::vector<std::string> Names{"ptAtControl", "ptAbsolute"};
  return Names;
}

// The one published list holds script lines that AppendScript pastes into the page's btClick
// function.
const TClass& ZUDErozoPopup::TIPhoneHeaderScriptEvents::StaticClass() {
  using T = TIPhoneHeaderScriptEvents;
  static const TClass C("TIPhoneHeaderScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("ButtonClick", &T::ButtonClick));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhonePopupButton

TIPhonePopupButton::TIPhonePopupButton(TCollection* ACollection)
    : TCollectionItem(ACollection), FOwner(dynamic_cast<TIPhonePopupButtons*>(ACollection)) {
  // The members are set directly rather than through the setters, so a button under construction
  // doesn't ask its popup to redraw. FOwner is null when the collection is null or not a
  // TIPhonePopupButtons.
  FButtonType = btDefault;
  FCaption = "Button";
  FDisabledFont.SetColor(0x00FFFFFF);
  FDisabledFont.SetSize(14);
  FDisabledFont.SetStyle(fsBold);
  FFont.SetColor(0x00292828);
  FFont.SetSize(14);
  FFont.SetStyle(fsBold);
}

TIPhonePopupButton::~TIPhonePopupButton() = default;

const TClass& TIPhonePopupButton::StaticClass() {
  using T = TIPhonePopupButton;
  // ButtonType declares the value a new button starts with as its default,
  // so that a button set to btBack is stored and comes back as btBack.
  static const TClass C("TIPhonePopupButton", &TCollectionItem::StaticClass(),
                        TPropList<T>()
                            .Object<TIPhonePopupButtonAppearance>("Appearance", &T::Appearance)
                            .Enum("ButtonType", &T::ButtonType, &T::SetButtonType, TPEXButtonTypeNames(), btDefault)
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .Object<TIWFont>("DisabledFont", &T::DisabledFont)
                            .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
                            .Object<TIWFont>("Font", &T::Font)
                            .String("ImageURL", &T::ImageURL, &T::SetImageURL)
                            .String("Name", &T::Name, &T::SetName)
                            .Boolean("Visible", &T::Visible, &T::SetVisible, true));
  return C;
}

// A button has no drawing of its own to refresh, so a change invalidates the whole popup. Both
// links are tested, since a button may stand outside a popup's collection; the change is then
// stored without a redraw.
void TIPhonePopupButton::Repaint() {
  if (FOwner && FOwner->GetOwner()) FOwner->GetOwner()->Invalidate();
}

void TIPhonePopupButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  Repaint();
}

void TIPhonePopupButton::SetDisabledFont(const TIWFont& Value) {
  FDisabledFont.Assign(Value);
  Repaint();
}

void TIPhonePopupButton::SetFont(const TIWFont& Value) {
  FFont.Assign(Value);
  Repaint();
}

void TIPhonePopupButton::SetVisible(bool Value) {
  FVisible = Value;
  Repaint();
}

void TIPhonePopupButton::Assign(const TPersistent& Source) {
  // A source of another type, which makes the cast give null, leaves this button as it was and
  // raises no error.
  const auto* S = dynamic_cast<const TIPhonePopupButton*>(&Source);
  if (!S) return;
  // Plain members are copied directly and the fonts and appearance by value, so that the two
  // buttons share nothing and the single Repaint at the end covers the whole copy. A new field has
  // to be added here too, or copies lose it.
  FAppearance.Assign(S->FAppearance);
  FButtonType = S->FButtonType;
  FCaption = S->FCaption;
  FEnabled = S->FEnabled;
  FImageURL = S->FImageURL;
  FName = S->FName;
  FVisible = S->FVisible;
  FFont.Assign(S->FFont);
  // A copy that left the disabled font behind would draw disabled buttons
  // in the source's default font.
  FDisabledFont.Assign(S->FDisabledFont);
  Repaint();
}

// ---------------------------------------------------------------------------
// TIPhonePopupButtons

TIPhonePopupButtons::TIPhonePopupButtons(TPEXIPhonePopup* AOwner) : TControlItems(AOwner, AOwner), FOwner(AOwner) {}

// ---------------------------------------------------------------------------
// TPEXIPhonePopup

namespace {

// The comma expression exists to run RegisterClass while static objects are initialized.
// StaticClass builds its description on first call, so it is ready here whatever the order of
// initialization between source files.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhonePopup::StaticClass()), true);

// The arrow triangles: which side of the zero-size box is colored, its
// color and its place against the panel's edge.
enum TSide { sTop, sRight, sBottom, sLeft };
// An arrow is two stacked triangles, the outer in the border color and the inner in the panel's
// color 3px further in, which leaves a thin rim visible. Along slides the arrow along its edge,
// Across pushes it out of the panel.
struct TArrowForm {
  TSide Side;
  bool TopBorderColor;  // the outer triangle in BorderColorTop, else BorderColorBottom
  bool BGColor;         // the inner triangle in BGColor, else BGColorTo
  std::string_view Along, AlongValue;  // "top"/"bottom"/"left"/"right" and its value
  std::string_view Across;             // the property set to -22px / -19px
};

// The colored side lies opposite to the way the arrow points: a colored bottom border is a
// triangle with its base below and its tip up, as an arrow on the top edge needs. Top arrows take
// the top border color and the gradient's first color, to blend with the edge they sit on.
TArrowForm ArrowForm(TIWArrowPosition P) {
  switch (P) {
    case apTopLeft: return {sBottom, true, true, "left", "10px", "top"};
    case apTopCenter: return {sBottom, true, true, "left", "50%", "top"};
    case apTopRight: return {sBottom, true, true, "right", "10px", "top"};
    case apBottomLeft: return {sTop, false, false, "left", "10px", "bottom"};
    case apBottomCenter: return {sTop, false, false, "left", "50%", "bottom"};
    case apBottomRight: return {sTop, false, false, "right", "10px", "bottom"};
    case apLeftTop: return {sRight, false, false, "top", "10px", "left"};
    case apLeftCenter: return {sRight, false, false, "top", "50%", "left"};
    case apLeftBottom: return {sRight, false, false, "bottom", "10px", "left"};
    case apRightTop: return {sLeft, false, false, "top", "10px", "right"};
    case apRightCenter: return {sLeft, false, false, "top", "50%", "right"};
    case apRightBottom: return {sLeft, false, false, "bottom", "10px", "right"};
  }
  // Reached only with a value outside the enum's twelve positions; the form then has empty
  // property names.
  return {};
}

// Each position has a class of its own, so the order of the rules doesn't change the look. What
// counts is that both arrays hold all twelve positions: one left out would have no color or place
// for its triangle.
constexpr TIWArrowPosition OuterOrder[] = {apTopLeft,   apTopRight,    apTopCenter,  apLeftTop,
                                           apLeftBottom, apLeftCenter, apRightTop,   apRightBottom,
                                           apRightCenter, apBottomLeft, apBottomRight, apBottomCenter};
constexpr TIWArrowPosition InnerOrder[] = {apBottomLeft, apBottomRight, apBottomCenter, apTopLeft,
                                           apTopRight,   apTopCenter,   apLeftTop,      apLeftBottom,
                                           apLeftCenter, apRightTop,    apRightBottom,  apRightCenter};

// With H "POP", Prefix "border-", apTopLeft and Offset "-22px", this writes the rule
// .POPborder-topleft with border-color transparent, transparent, Color, transparent, then
// top:-22px and left:10px.
void AppendArrowRule(std::string& Out, const std::string& H, std::string_view Prefix, TIWArrowPosition P,
                     TIWColor Color, std::string_view Offset) {
  const TArrowForm F = ArrowForm(P);
  Out.push_back('.');
  Out.append(H);
  Out.append(Prefix);
  Out.append(GetPosition(P));
  Out.append(" {\r border-color: ");
  // CSS reads four border colors as top, right, bottom, left, so the sides must be walked in this
  // order.
  for (TSide S : {sTop, sRight, sBottom, sLeft}) {
    if (S != sTop) Out.push_back(' ');
    if (S == F.Side)
      AppendColorToRGBString(Out, Color);
    else
      Out.append("transparent");
  }
  Out.append(";\r ");
  Out.append(F.Across);
  Out.push_back(':');
  Out.append(Offset);
  Out.append(";\r ");
  Out.append(F.Along);
  Out.push_back(':');
  Out.append(F.AlongValue);
  Out.append(";\r}\r");
}

// The placement of the panel next to the position control, by arrow:
// an arrow on the top edge puts the panel below the control, on the
// bottom edge above it, on the left edge to its right, on the right edge
// to its left; the arrow's tip stays s px off the control's edge. x and y
// are the control's place in the panel's offset parent.
struct TPlacement {
  // Word is compared with the page's ClassName variable. Top and Left are script expressions, not
  // numbers: they use ctrl, d, x, y, p and s, which the atControl function has to declare under
  // these names.
  std::string_view Word, Top, Left;
};
// Take a control 80 by 20 at x 100, y 200, a panel 200 by 60, p 10 and s 5. "topleft" gives top
// 200 + 20 + 5 = 225 and left 110; "topcenter" gives left 100 + 40 - 100 = 40; "bottomright" gives
// top 200 - 60 - 5 - 20 = 115 and left 100 + 80 - 200 - 10 = -30, so a wide panel may start left
// of its parent.
constexpr TPlacement Placements[] = {
    {"topleft", "y + ctrl.offsetHeight + s", "x + p"},
    {"topcenter", "y + ctrl.offsetHeight + s", "x + (ctrl.offsetWidth / 2) - (d.offsetWidth / 2)"},
    {"topright", "y + ctrl.offsetHeight + s", "x + ctrl.offsetWidth - d.offsetWidth - p"},
    {"bottomleft", "y - d.offsetHeight - s - (p * 2)", "x + p"},
    {"bottomcenter", "y - d.offsetHeight - s - (p * 2)", "x + (ctrl.offsetWidth / 2) - (d.offsetWidth / 2)"},
    {"bottomright", "y - d.offsetHeight - s - (p * 2)", "x + ctrl.offsetWidth - d.offsetWidth - p"},
    {"lefttop", "y - (p * 2)", "x + ctrl.offsetWidth + s + p"},
    {"leftcenter", "y - p - (d.offsetHeight/2)", "x + ctrl.offsetWidth + s + p"},
    {"leftbottom", "y + ctrl.offsetHeight - d.offsetHeight", "x + ctrl.offsetWidth + s + p"},
    {"righttop", "y - (p * 2)", "x - d.offsetWidth - s - p"},
    {"rightcenter", "y - p - (d.offsetHeight/2)", "x - d.offsetWidth - s - p"},
    {"rightbottom", "y + ctrl.offsetHeight - d.offsetHeight", "x - d.offsetWidth - s - p"},
};

// Out += H + Suffix, as a document.getElementById call.
void AppendById(std::string& Out, const std::string& H, std::string_view Suffix) {
  Out.append("document.getElementById(\"");
  Out.append(H);
  Out.append(Suffix);
  Out.append("\")");
}

// The moved region follows the panel: shown, it inherits the panel's
// visibility (and so that of every container around it) rather than
// showing through a hidden one.
void AppendRegionVisibility(std::string& Out, const std::string& H) {
  Out.append(H);
  Out.append("ContentRegionEL.style.visibility = (");
  Out.append(H);
  Out.append("Visible == \"visible\") ? \"inherit\" : \"hidden\";\r");
}

// Value is written as a script expression: a literal has to bring its own quotes, as "\"show\""
// does, while a bare word such as index is read as a variable. The element is the hidden field
// that RenderHTML adds under the control's name.
void AppendSetField(std::string& Out, const std::string& H, std::string_view Value) {
  Out.append("  FindElem(\"");
  Out.append(H);
  Out.append("\").value = ");
  Out.append(Value);
  Out.append(";\r");
}

}  // namespace

TPEXIPhonePopup::TPEXIPhonePopup(TComponent* AOwner) : TIWControl(AOwner) {
  FAppearance = std::make_unique<TIPhonePopupAppearance>();
  // The collection gets this popup as its owner, which is the link a button's Repaint follows.
  FButtons = std::make_unique<TIPhonePopupButtons>(this);
  FFont = std::make_unique<TIWFont>();
  FFont->SetColor(0x00FFFFFF);
  FFont->SetSize(14);
  FFont->SetStyle(fsBold);
  FScriptEvents = std::make_unique<TIPhoneHeaderScriptEvents>();
  SetHeight(50);
  SetWidth(200);
  SetZIndex(1001);
}

TPEXIPhonePopup::~TPEXIPhonePopup() {
  FAppearance.reset();
  FButtons.reset();
  FFont.reset();
  FScriptEvents.reset();
}

const TClass& TPEXIPhonePopup::StaticClass() {
  using T = TPEXIPhonePopup;
  // The defaults given here have to agree with what a new popup starts with, as 1001 for ZIndex
  // does with the constructor; otherwise a value equal to the declared default could be left out
  // on storing and come back different.
  static const TClass C(
      "TPEXIPhonePopup", &TIWControl::StaticClass(),
      TPropList<T>()
          .Integer("ZIndex", &TIWBaseControl::ZIndex, &TIWBaseControl::SetZIndex, 1001)
          .Object<TIPhonePopupAppearance>("Appearance", &T::Appearance)
          .Enum("ArrowPosition", &T::ArrowPosition, &T::SetArrowPosition, TIWArrowPositionNames(), apTopLeft)
          .Object<TIPhonePopupButtons>("Buttons", &T::Buttons)
          .String("Caption", &T::Caption, &T::SetCaption)
          .Component("ContentRegion", &T::ContentRegion, &T::SetContentRegion)
          .Object<TIWFont>("Font", &T::Font)
          .Component("PositionControl", &T::PositionControl, &T::SetPositionControl)
          .Enum("PositionType", &T::PositionType, &T::SetPositionType, TIWPositionTypeNames(), ptAbsolute)
          .Object<TIPhoneHeaderScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Boolean("ShowArrow", &T::ShowArrow, &T::SetShowArrow, true)
          .Boolean("ShowPopup", &T::ShowPopup, &T::SetShowPopup, false)
          .Boolean("ShowCloseButton", &T::ShowCloseButton, &T::SetShowCloseButton, true),
      [](TComponent* O) -> TComponent* { return new TPEXIPhonePopup(O); });
  return C;
}

void TPEXIPhonePopup::SetContentRegion(TIWCustomRegion* Value) {
  // The popup holds a plain pointer to a component it doesn't own. This asks for word of that
  // component's removal, so that Notification can clear the pointer before it dangles.
  if (Value) FreeNotification(Value);
  Change(FContentRegion, Value);
}

void TPEXIPhonePopup::SetPositionControl(TIWCustomControl* Value) {
  if (Value) FreeNotification(Value);
  Change(FPositionControl, Value);
}

void TPEXIPhonePopup::SetFont(const TIWFont& Value) {
  // The contents are copied into the popup's own font, so the caller keeps Value and references to
  // FFont stay good.
  FFont->Assign(Value);
  Invalidate();
}

// Two separate tests, not an else, because one component may serve as both content region and
// position control. Going through the setters with null also records the change, and the base
// class still gets the notice afterwards.
void TPEXIPhonePopup::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) {
    if (AComponent == FContentRegion) SetContentRegion(nullptr);
    if (AComponent == FPositionControl) SetPositionControl(nullptr);
  }
  TIWControl::Notification(AComponent, Operation);
}

// The range is tested before Items is called. With three buttons, -1 and 3 give false, and 0 to 2
// depend on the button being both visible and enabled.
bool TPEXIPhonePopup::Clickable(int Index) const {
  if (Index < 0 || Index >= FButtons->Count()) return false;
  const TIPhonePopupButton& B = *FButtons->Items(Index);
  return B.Visible() && B.Enabled();
}

void TPEXIPhonePopup::DoOnAsyncButtonClick(TStringList& EventParams) {
  // FButtonIndex was stored earlier, and code run since then may have hidden, disabled or removed
  // the button, so it is tested again at the moment of the click.
  if (!Clickable(FButtonIndex)) return;
  if (OnAsyncButtonClick) OnAsyncButtonClick(this, EventParams, FButtonIndex);
}

void TPEXIPhonePopup::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  if (AValue.empty()) return;
  // The words are compared before the value is read as a number. They carry the page's own Show
  // and Hide back here, so that FShowPopup agrees with what the user sees at the next render.
  if (AValue == "hide") {
    SetShowPopup(false);
  } else if (AValue == "show") {
    SetShowPopup(true);
  } else {
    // The page taps only the buttons it shows enabled: any other index is
    // a stale or forged post, refused as a disabled control's is, and the
    // click of the same request with it.
    const int Index = StrToInt(AValue);
    // With three enabled buttons "2" is stored as the index, while "7" throws before FButtonIndex
    // is touched, so the previous index stays.
    if (!Clickable(Index)) throw EIWValueRefused("no button " + AValue);
    FButtonIndex = Index;
  }
}

void TPEXIPhonePopup::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (AValue.empty()) return;
  const int Index = StrToInt(AValue);
  // An index that can't be clicked is dropped quietly here, where SetValue throws. A good one is
  // stored before the handler runs, so FButtonIndex is already current inside it.
  if (!Clickable(Index)) return;
  FButtonIndex = Index;
  if (OnButtonClick) OnButtonClick(this, FButtonIndex);
}

std::string TPEXIPhonePopup::RenderJSVar() const {
  std::string Out;
  AppendJSVar(Out);
  return Out;
}

void TPEXIPhonePopup::AppendJSVar(std::string& Out) const {
  const std::string& H = HTMLName();
  // With H "POP" the first line reads POPClassName = "topleft"; and so on. There is no "var", so
  // the same text creates the page's globals in the first script and overwrites them in a later
  // update. Value goes between the quotes as given and must hold no quote or backslash.
  const auto Var = [&](std::string_view Suffix, std::string_view Value) {
    Out.append(H);
    Out.append(Suffix);
    Out.append(" = \"");
    Out.append(Value);
    Out.append("\";\r");
  };
  Var("ClassName", GetPosition(FArrowPosition));
  Var("pt", FPositionType == ptAbsolute ? "absolute" : "atcontrol");
  // Without a position control the id is empty, the page's lookup finds no element, and atControl
  // leaves the panel where it is.
  Var("PositionControlID", FPositionControl ? std::string_view(FPositionControl->HTMLName()) : std::string_view());
  Var("Visible", FShowPopup ? "visible" : "hidden");
  Var("ContentRegionID", FContentRegion ? std::string_view(FContentRegion->RegionName()) : std::string_view());
}

// Gives the markup as a separate string for RenderAsync, which has to escape it as a whole;
// RenderHTML appends straight to its own buffer instead.
std::string TPEXIPhonePopup::RenderContent() const {
  std::string Out;
  Out.reserve(512);
  AppendContent(Out);
  return Out;
}

void TPEXIPhonePopup::AppendContent(std::string& Out) const {
  const std::string& H = HTMLName();
  static const std::string Hidden = "hidden";
  // With the arrow off, both triangle elements are still written but get the classes ending in
  // "hidden", which the style sets to display:none. Hidden is a static string so that P can refer
  // to either choice without making a copy.
  const std::string& P = FShowArrow ? GetPosition(FArrowPosition) : Hidden;
  if (FShowCloseButton) {
    Out.append("<div class=\"");
    Out.append(H);
    Out.append("Close\" onclick=\"");
    Out.append(H);
    Out.append("Hide();\">x</div>\r");
  }
  if (!FCaption.empty()) {
    Out.append("<div class=\"");
    Out.append(H);
    Out.append("Caption\" ><br>");
    Out.append(FCaption);
    Out.append("</div>\r");
  }
  // The outer triangle comes first. Both are positioned absolutely, so the later one is painted on
  // top, and swapping them would bury the inner color under the border color.
  Out.append("<div id=\"");
  Out.append(H);
  Out.append("ba\" class=\"");
  Out.append(H);
  Out.append("border-arrow ");
  Out.append(H);
  Out.append("border-");
  Out.append(P);
  Out.append("\"></div>\r<div id=\"");
  Out.append(H);
  Out.append("a\" class=\"");
  Out.append(H);
  Out.append("arrow ");
  Out.append(H);
  Out.append(P);
  Out.append("\"></div>\r");
  // A content region takes the place of the buttons: none are written once it is set. Just an
  // empty holder of the region's size is made here, and the page's Init function moves the
  // region's own element into it.
  if (FContentRegion) {
    Out.append("<br><table id=\"");
    Out.append(H);
    Out.append("Region\" cellpadding=0 cellspacing=0 style=\"width:");
    Out.append(IntToStr(FContentRegion->Width()));
    Out.append("px;height:");
    Out.append(IntToStr(FContentRegion->Height()));
    Out.append("px\"><tr><td><div id=\"");
    Out.append(H);
    Out.append("ContentRegion\"></div></td></tr></table>\r");
    return;
  }
  for (int i = 0; i < FButtons->Count(); ++i) {
    const TIPhonePopupButton& B = *FButtons->Items(i);
    // Written ahead of the visibility test, so the break after the caption comes even when button
    // 0 is hidden.
    if (i == 0) Out.append("<br>");
    if (!B.Visible()) continue;
    // The number is the place in the collection, not among the visible buttons. With button 1 of
    // three hidden, the page shows Button0 and Button2, and a tap on the second posts 2, which is
    // what Clickable and the style rules expect.
    const std::string I = IntToStr(i);
    if (i > 0) Out.append("<div style=\"height:35px;\"></div>\r");
    Out.append("<div class=\"Button");
    Out.append(I);
    Out.push_back('"');
    // A disabled button has no onclick and so posts nothing from here; Clickable repeats the test
    // on the server.
    if (B.Enabled()) {
      Out.append(" onclick=\"");
      Out.append(H);
      Out.append("btClick(this,");
      Out.append(I);
      Out.append(");\"");
    }
    Out.append("\r>");
    if (!B.ImageURL().empty()) {
      Out.append("<img src=\"");
      Out.append(B.ImageURL());
      Out.append("\">");
    } else {
      // A name never holds "-": H + index alone could be another control's id.
      Out.append("<span id=\"");
      Out.append(H);
      Out.push_back('-');
      Out.append(I);
      Out.append("\">");
      Out.append(B.Caption());
      Out.append("</span>");
    }
    Out.append("</div>\r");
  }
}

void TPEXIPhonePopup::AppendStyle(std::string& Out, const TBrowser* Browser) const {
  const std::string& H = HTMLName();
  const TIPhonePopupAppearance& Ap = *FAppearance;
  Out.append("<style>\r.");
  Out.append(H);
  Out.append("Caption {\r ");
  AppendFontText(Out, *FFont, Browser);
  Out.append("}\r#");
  Out.append(H);
  // The gradient line ends at 99% of the height, and the stops count along it. With an area 100px
  // high, BGColor runs into BGColorTo over the first 9.9px, BGMirrorColor is reached at 89.1px,
  // and BGMirrorColorTo at 99px.
  Out.append("Container {\r background-image: -webkit-gradient(linear, 0% 0%, 0% 99%, from(");
  AppendColorToRGBString(Out, Ap.BGColor());
  Out.append("),color-stop(.1, ");
  AppendColorToRGBString(Out, Ap.BGColorTo());
  Out.append("),color-stop(.9, ");
  AppendColorToRGBString(Out, Ap.BGMirrorColor());
  Out.append("),to(");
  AppendColorToRGBString(Out, Ap.BGMirrorColorTo());
  Out.append("));\r border:2px solid;\r");
  // These must follow the "border:2px solid" shorthand, which resets the border colors. The top
  // edge differs from the other three just as the outer triangles do in ArrowForm, so that arrow
  // and edge match.
  AppendColorLine(Out, " border-top-color: ", Ap.BorderColorTop());
  AppendColorLine(Out, " border-right-color: ", Ap.BorderColorBottom());
  AppendColorLine(Out, " border-bottom-color: ", Ap.BorderColorBottom());
  AppendColorLine(Out, " border-left-color: ", Ap.BorderColorBottom());
  Out.append(
      " text-align: center;\r line-height:1.3em;\r margin:10px auto;\r padding:10px;\r position:absolute;\r"
      " border-radius:10px;\r -moz-border-radius:10px;\r -webkit-border-radius:10px;\r"
      " box-shadow: 0 0 10px 1px #555;\r -moz-box-shadow: 0 0 10px 1px #555;\r"
      " -webkit-box-shadow: 0 0 10px 1px #555;\r}\r");

  // A box of zero size with 10px borders is a 20px square cut into four triangles, of which one
  // gets a color. At -22px a top arrow's square ends at -2px, the outer edge of the panel's 2px
  // border; at -19px the inner one ends at 1px, inside the panel, and so covers the border line
  // beneath the arrow.
  constexpr std::string_view Triangle =
      " {\r border-style: solid;\r border-width: 10px;\r height:0;\r width:0;\r position:absolute;\r}\r";
  Out.push_back('.');
  Out.append(H);
  Out.append("border-arrow");
  Out.append(Triangle);
  Out.push_back('.');
  Out.append(H);
  Out.append("border-hidden, .");
  Out.append(H);
  Out.append("hidden {\r display:none;\r}\r");
  // All twelve positions are written, not just the current one: RenderAsync replaces the markup
  // but sends no style, so a new arrow position must find its rule already in the page.
  for (TIWArrowPosition P : OuterOrder)
    AppendArrowRule(Out, H, "border-", P, ArrowForm(P).TopBorderColor ? Ap.BorderColorTop() : Ap.BorderColorBottom(),
                    "-22px");
  Out.push_back('.');
  Out.append(H);
  Out.append("arrow");
  Out.append(Triangle);
  for (TIWArrowPosition P : InnerOrder)
    AppendArrowRule(Out, H, "", P, ArrowForm(P).BGColor ? Ap.BGColor() : Ap.BGColorTo(), "-19px");

  Out.push_back('.');
  Out.append(H);
  Out.append("Close {\r position:absolute;\r text-align:right;\r top:8px;\r right:10px;\r");
  AppendColorLine(Out, " color:", FFont->Color());
  Out.append(" font-size:12pt;\r font-family:\"Helvetica\", sans-serif;\r font-weight:bold;\r}\r#");
  Out.append(H);
  Out.append(" {\r outline: none;\r}\r#");
  // The holder is positioned so that an absolutely placed region counts the 0px top and left that
  // Init gives it from the holder's corner.
  Out.append(H);
  Out.append("ContentRegion {\r position:relative;\r width:100%;\r height:100%;\r}\r");

  for (int i = 0; i < FButtons->Count(); ++i) {
    const TIPhonePopupButton& B = *FButtons->Items(i);
    if (!B.Visible()) continue;
    const TIPhoneButtonAppearance& A = B.Appearance();
    // The same collection index as in AppendContent, so that "#POP div.Button2" meets the element
    // written there. The id in front keeps the Button classes of two popups on one page apart.
    const std::string Element = "div.Button" + IntToStr(i);
    Out.push_back('#');
    Out.append(H);
    Out.push_back(' ');
    Out.append(Element);
    // The nominal button height of 30, less the padding, plus the border.
    Out.append(" {\r float: left;\r height: ");
    Out.append(IntToStr(30 - 12 + 1));
    Out.append(
        "px;\r width: 255px;\r position:relative;\r display: block;\r padding: 4px 10px;\r text-align: center;\r"
        " text-decoration: none;\r white-space: nowrap;\r text-overflow: ellipsis;\r");
    AppendColorLine(Out, " -webkit-box-shadow: 0px 1px 1px ", A.ShadowColor());
    Out.append(" -webkit-border-radius: ");
    Out.append(IntToStr(ButtonRadius(B.ButtonType())));
    Out.append("px;\r -webkit-tap-highlight-color: transparent;\r ");
    if (B.Enabled()) {
      AppendFontText(Out, B.Font(), Browser);
      AppendButtonBorders(Out, A.BorderTopColor(), A.BorderLeftRightColor(), A.BorderBottomColor());
      AppendGlossyBackground(Out, NormalColors(A));
    } else {
      AppendFontText(Out, B.DisabledFont(), Browser);
      AppendColorLine(Out, " border: solid 1px ", A.BorderDisabledColor());
      AppendGlossyBackground(Out, DisabledColors(A));
    }
    Out.append("}\r");
    // A disabled button gets no such rule and so keeps its look under the pointer. The
    // pseudo-class or the extra class makes these selectors more specific than the button's own
    // rule, so their background and font color win.
    if (B.Enabled()) {
      Out.push_back('#');
      Out.append(H);
      Out.push_back(' ');
      Out.append(Element);
      Out.append(":hover, #");
      Out.append(H);
      Out.push_back(' ');
      Out.append(Element);
      Out.append(".hover {\r");
      AppendGlossyBackground(Out, HotColors(A));
      Out.append(" -webkit-tap-highlight-color: transparent;\r");
      AppendColorLine(Out, " color: ", A.HotFontColor());
      Out.append("}\r");
    }
  }
  Out.append("</style>\r");
}

void TPEXIPhonePopup::AppendScript(std::string& Out, TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  TClickEvent Click;
  // The handlers are looked at during the full render, so a server or async handler has to be
  // assigned before then for these flags to report it.
  Click.HasServer = static_cast<bool>(OnButtonClick);
  Click.HasAsync = static_cast<bool>(OnAsyncButtonClick);
  Click.Closing = submitvalue::Index;
  Click.Method = "DoOnAsyncButtonClick";
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncButtonClick(EventParams); });

  Out.append("<script>\r");
  AppendJSVar(Out);
  // Init keeps the region's element in this variable because a redraw of the panel's contents
  // takes the element out of the document, where a lookup by id no longer finds it. It stays null
  // when there is no region.
  Out.append("var ");
  Out.append(H);
  Out.append("ContentRegionEL = null;\r");

  // Init: placement, then the content region moved into its holder.
  Out.append("function ");
  Out.append(H);
  Out.append("Init(){\r  ");
  Out.append(H);
  Out.append("atControl(");
  Out.append(H);
  Out.append("PositionControlID);\r  var r = document.getElementById(");
  Out.append(H);
  Out.append("ContentRegionID);\r  if (r){\r    el = ");
  AppendById(Out, H, "ContentRegion");
  Out.append(";\r    if (el){\r      ");
  Out.append(H);
  Out.append(
      "ContentRegionEL = r;\r      el.appendChild(r);\r      r.style.top = \"0px\";\r      r.style.left = \"0px\";\r"
      "      r.style.visibility = \"inherit\";\r      ");
  AppendRegionVisibility(Out, H);
  Out.append("    }\r  }\r}\r");

  // InitAsync: the region back into a holder that a redraw replaced.
  Out.append("function ");
  // Does nothing until Init has stored the region's element, so it may be called early and
  // repeatedly; appending an element that is already in the holder doesn't duplicate it.
  Out.append(H);
  Out.append("InitAsync(){\r  var holder = ");
  AppendById(Out, H, "ContentRegion");
  Out.append(";\r  if (");
  Out.append(H);
  Out.append("ContentRegionEL && holder){\r    holder.appendChild(");
  Out.append(H);
  Out.append("ContentRegionEL);\r    ");
  AppendRegionVisibility(Out, H);
  Out.append("  }\r}\r");

  Out.append("function ");
  Out.append(H);
  Out.append("atControl(pcid){\r  if (");
  Out.append(H);
  Out.append("pt == \"atcontrol\"){\r    var el = ");
  // Two elements take part: el, the control's outer tag, is the one that is moved, and d, the
  // Container inside it, is the visible panel whose size is measured.
  AppendById(Out, H, "");
  Out.append(";\r    var d = ");
  AppendById(Out, H, "Container");
  // The control may sit in another container than the panel (a region, a
  // face, a card): its offsets would count from there, so the place comes
  // from both boxes on the page. A hidden panel is laid out, unseen, while
  // it is measured, so that a later Show finds it in place.
  Out.append(
      ";\r    var ctrl = document.getElementById(pcid);\r    var p = 10;\r    var s = 5;\r"
      "    if (ctrl){\r"
      "      var display = el.style.display, visibility = el.style.visibility;\r"
      "      if (display == \"none\"){\r"
      "        el.style.visibility = \"hidden\";\r"
      "        el.style.display = \"\";\r"
      "      }\r"
      "      var base = el.offsetParent;\r"
      "      var x = ctrl.offsetLeft, y = ctrl.offsetTop;\r"
      "      if (base){\r"
      "        var c = ctrl.getBoundingClientRect(), b = base.getBoundingClientRect();\r"
      "        x = c.left - b.left - base.clientLeft + base.scrollLeft;\r"
      "        y = c.top - b.top - base.clientTop + base.scrollTop;\r"
      "      }\r");
  // The script gets a test for each placement and reads ClassName when it runs, so an update that
  // changes this variable moves the panel without a new function.
  for (const TPlacement& P : Placements) {
    Out.append("      if (");
    Out.append(H);
    Out.append("ClassName == \"");
    Out.append(P.Word);
    Out.append("\"){\r        el.style.top = (");
    Out.append(P.Top);
    Out.append(") + \"px\";\r        el.style.left = (");
    Out.append(P.Left);
    Out.append(") + \"px\";\r      }\r");
  }
  // Puts back the two styles saved before measuring; without this a hidden panel would still take
  // part in the layout.
  Out.append(
      "      el.style.display = display;\r"
      "      el.style.visibility = visibility;\r"
      "    }\r  }\r}\r");

  // Builds one page function. The Visible variable has to be set before InitAsync is called, since
  // that decides the region's visibility from it. For Hide with H "POP": POPVisible becomes
  // "hidden", the tag's display "none", the region hidden, and the field "hide", which SetValue
  // later reads as SetShowPopup(false).
  const auto ShowHide = [&](std::string_view Name, std::string_view Visible, std::string_view Display,
                            std::string_view Value, bool Focus) {
    Out.append("function ");
    Out.append(H);
    Out.append(Name);
    Out.append("(){\r");
    AppendChangedControl(Out, H);
    Out.append("  ");
    Out.append(H);
    Out.append("Visible = \"");
    Out.append(Visible);
    Out.append("\";\r  ");
    AppendById(Out, H, "");
    Out.append(".style.display = \"");
    Out.append(Display);
    Out.append("\";\r  ");
    Out.append(H);
    Out.append("InitAsync();\r");
    AppendSetField(Out, H, Value);
    if (Focus) Out.append("  document.body.focus();\r");
    Out.append("}\r");
  };
  ShowHide("Show", "visible", "", "\"show\"", true);
  ShowHide("Hide", "hidden", "none", "\"hide\"", false);

  Out.append("function ");
  Out.append(H);
  Out.append("btClick(ctrl,index){\r");
  AppendChangedControl(Out, H);
  // The field takes the index before either click snippet runs, so that a request they send
  // carries the tapped button.
  AppendSetField(Out, H, "index");
  // The application's own script is pasted into the function body: it can use ctrl and index, and
  // a return statement in it ends the function before the async and server snippets.
  Out.append(FScriptEvents->ButtonClick().Text());
  Out.append(Snippets.Async);
  Out.push_back('\r');
  Out.append(Snippets.Server);
  Out.append("}\r</script>\r");
}

std::unique_ptr<TIWHTMLTag> TPEXIPhonePopup::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  // The region is a control of its own, so its visibility has to be brought in line with the
  // popup's at each render.
  if (FContentRegion) FContentRegion->SetVisible(FShowPopup);
  // Show or Hide sets the page's state and the hidden field first, then Init places the panel and
  // fetches the region. The InitAsync call inside Show or Hide finds no stored region at this
  // point; the one queued last does.
  AContext.AddToInitProc(H + (FShowPopup ? "Show();" : "Hide();"));
  AContext.AddToInitProc(H + "Init();");
  AContext.AddToInitProc(H + "InitAsync();");

  std::string Out;
  // An estimate that saves regrowing the string: three buttons and a caption of 20 characters
  // reserve 12288 + 3072 + 20 = 15380. A low guess costs a reallocation, nothing more.
  Out.reserve(12288 + 1024 * static_cast<size_t>(FButtons->Count()) + FCaption.size());
  AppendScript(Out, AContext);
  AppendStyle(Out, ContextBrowser(AContext));
  Out.append("<div id=\"");
  Out.append(H);
  Out.append("Container\">\r");
  AppendContent(Out);
  Out.append("</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  // A hidden popup starts out hidden in the markup itself, so it isn't seen in the time before the
  // queued Hide call runs.
  if (!FShowPopup) Tag->AddStringParam("style", "display:none;");
  Tag->Contents().AddText(std::move(Out));
  // This field is what Show, Hide and btClick write to; without it their values would have nowhere
  // to go.
  AddHiddenField(*Tag, H);
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhonePopup::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPhonePopup", [this](std::string& S) {
    const std::string& H = HTMLName();
    if (FContentRegion) FContentRegion->SetVisible(FShowPopup);
    AppendChangedControl(S, H);
    // The body goes into a script string escaped as one (quotes,
    // backslashes, line breaks, "</"), so that any caption survives.
    AppendInnerHTMLStatement(S, "elc", true, H, "Container", RenderContent());
    // Shown, the panel takes its container's visibility: a popup on a
    // hidden region of the page stays hidden with it.
    AppendGuardedVisibility(S, "el", H, "", FShowPopup);
    // The variables are renewed before the calls below, because Init reads the arrow, the position
    // type and the control's id from them.
    AppendJSVar(S);
    S.push_back('\r');
    // The new markup has an empty holder and the region's element is out of the document. Show,
    // through InitAsync, puts it back first, so that Init can then find it by id. Hide does the
    // same for a hidden popup, which needs no further call.
    if (FShowPopup) {
      S.append(H);
      S.append("Show();\r");
      S.append(H);
      S.append("Init();\r");
      S.append(H);
      S.append("InitAsync();\r");
    } else {
      S.append(H);
      S.append("Hide();\r");
    }
  });
}

void TPEXIPhonePopup::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = *FFont;
  C.Font().Name = F.FontName();
  // Canvas text is drawn at half the page's size by integer division, so 14 becomes 7.
  C.Font().Size = F.Size() / 2;
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  // Without a caption the component's name is drawn, so that the picture can still be told from
  // others.
  const std::string& Title = FCaption.empty() ? Name() : FCaption;
  DrawGradient(C, FAppearance->BGColor(), FAppearance->BGColorTo(), 80, Rect(0, 0, Width(), Height()), false);
  C.Brush().Style = TBrushStyle::bsClear;
  // Centers the text: with a width of 200 and a title 60 wide it starts at 100 - 30 = 70.
  C.TextOut(Width() / 2 - C.TextWidth(Title) / 2, 5, Title);

  if (FContentRegion) {
    C.Pen().Color = 0xC0C0C0;
    // The frame starts below the title. With a text height of 12, Y0 is 22, and at the default
    // height of 50 the frame runs from 27 to 45.
    const int Y0 = C.TextHeight(Title) + 10;
    C.Rectangle(5, Y0 + 5, Width() - 5, Height() - 5);
    const std::string& RegionName = FContentRegion->Name();
    C.TextOut(Width() / 2 - C.TextWidth(RegionName) / 2, Y0 + 10, RegionName);
    return;
  }
  // Counts the buttons drawn so far, apart from i, so that a hidden button leaves no gap in the
  // picture.
  int K = 0;
  for (int i = 0; i < FButtons->Count(); ++i) {
    const TIPhonePopupButton& B = *FButtons->Items(i);
    C.Font().Size = B.Font().Size() / 2;
    C.Font().Color = B.Font().Color();
    C.Font().Style = B.Font().Style();
    C.Pen().Color = B.Appearance().BorderTopColor();
    C.Pen().Width = 1;
    C.Brush().Color = B.Enabled() ? B.Appearance().BGColor() : B.Appearance().BGDisabledMirrorColorTo();
    if (!B.Visible()) continue;
    // The title's height is measured with the button's font, set just above. If it is 12, the
    // first button spans 27 to 52 and the second, 35 lower, 62 to 87, which leaves 10 between
    // them.
    const int Y0 = C.TextHeight(Title) + 10 + 35 * K;
    // The brush is clear from the title or the previous button and must be solid to fill the
    // rectangle; it is cleared again so that the caption's background doesn't cover that fill.
    C.Brush().Style = TBrushStyle::bsSolid;
    C.Rectangle(5, Y0 + 5, Width() - 5, Y0 + 30);
    C.Brush().Style = TBrushStyle::bsClear;
    C.TextOut(Width() / 2 - C.TextWidth(B.Caption()) / 2, Y0 + 10, B.Caption());
    ++K;
  }
}

}  // namespace tapkit
