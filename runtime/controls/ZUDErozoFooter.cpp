/*
 * Renders a gradient bar with a centred caption and an optional clickable image at either end.
 * RenderHTML wires both image clicks, then writes script, styles and markup into one string that
 * becomes the content of a DIV. A click comes back either through Submit, where the submitted
 * value picks the event, or through the DoOnAsync methods. RenderAsync supplies a caption
 * statement for partial updates, and IWPaint draws an approximation of the bar on a canvas from
 * the same fields.
 */
#include "controls/ZUDErozoFooter.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultFont = &SharedFont<0x00FFFFFF, fsBold, 20>;

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneFooter::StaticClass()), true);

// The caption font, declaration by declaration rather than the framework's
// font text: size, family, bold and italic only. The framework's font
// offers no second family text to fall back on, so a font without a name
// gets no family.
void AppendCaptionFont(std::string& Out, const TIWFont& Font) {
  // Each declaration ends in "\r" and starts with a space, so the text can be dropped into an open
  // rule: size 20 with bold gives " font-size: 20px;" and " font-weight: bold;" on separate lines.
  Out.append(" font-size: ");
  Out.append(IntToStr(Font.Size()));
  Out.append("px;\r");
  // Without this declaration the caption inherits the family of the element around it.
  if (!Font.FontName().empty()) {
    Out.append(" font-family: ");
    TIWFont::AppendFamily(Out, Font.FontName());
    Out.append(";\r");
  }
  // Style is a set of bits, so bold and italic are tested separately and can both apply.
  if (Font.Style() & fsBold) Out.append(" font-weight: bold;\r");
  if (Font.Style() & fsItalic) Out.append(" font-style: italic;\r");
}

// Side serves as both the class prefix and the float value, so it has to be "left" or "right" and
// agree with the class names RenderHTML writes. Margin is a bare property name, while ImagePadding
// is a whole declaration without its semicolon. With HTMLName "F1" and side "left" the rules
// select "#F1 div.leftButton" and the img inside it.
void AppendImageButtonRules(std::string& Out, std::string_view HTMLName, std::string_view Side,
                            std::string_view Margin, std::string_view ImagePadding) {
  Out.push_back('#');
  Out.append(HTMLName);
  Out.append(" div.");
  Out.append(Side);
  Out.append("Button {\r cursor: default;\r float: ");
  Out.append(Side);
  Out.append(";\r ");
  Out.append(Margin);
  Out.append(": 6px;\r max-width: 50px;\r -webkit-tap-highlight-color: rgba(0,0,0,0);\r}\r#");
  Out.append(HTMLName);
  Out.append(" div.");
  Out.append(Side);
  Out.append("Button img {\r ");
  Out.append(ImagePadding);
  Out.append(";\r}\r");
}
}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneFooterScriptEvents

const TClass& TIPhoneFooterScriptEvents::StaticClass() {
  using T = TIPhoneFooterScriptEvents;
  // No factory is given here: the object is reached through the footer's ScriptEvents property,
  // which exposes it by its getter.
  static const TClass C("TIPhoneFooterScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>()
                            .Object<TStringList>("LeftImageClick", &T::LeftImageClick)
                            .Object<TStringList>("RightImageClick", &T::RightImageClick));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneFooter

TPEXIPhoneFooter::TPEXIPhoneFooter(TComponent* AOwner) : TIWControl(AOwner) {
  // The alignment and both colours are repeated as property defaults in StaticClass, so a change
  // to one of them has to be made in both places.
  SetAlign(alBottom);
  SetBGColor(13483184);
  SetBGColorTo(10650733);
  SetCaption("Footer");
  SetHeight(46);
}

TPEXIPhoneFooter::~TPEXIPhoneFooter() = default;

// The non-const overload goes through Edit and the const one through Read. Code that only reads
// the font should therefore use a const reference, or the control gives up the shared default for
// a font of its own.
TIWFont& TPEXIPhoneFooter::Font() { return FFont.Edit(DefaultFont()); }
const TIWFont& TPEXIPhoneFooter::Font() const { return FFont.Read(DefaultFont()); }

const TClass& TPEXIPhoneFooter::StaticClass() {
  using T = TPEXIPhoneFooter;
  // Align is published again to give it the default alBottom. Its value names come from the base
  // class's property, which is dereferenced unchecked, so TIWBaseControl must keep publishing
  // "Align".
  static const TClass C(
      "TPEXIPhoneFooter", &TIWControl::StaticClass(),
      TPropList<T>()
          .Enum("Align", &TIWBaseControl::Align, &TIWBaseControl::SetAlign,
                TIWBaseControl::StaticClass().FindProperty("Align")->Names, alBottom)
          .Color("BGColor", &T::BGColor, &T::SetBGColor, 13483184)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, 10650733)
          .String("Caption", &T::Caption, &T::SetCaption)
          .Object<TIWFont>("Font", &T::Font)
          .String("LeftImageURL", &T::LeftImageURL, &T::SetLeftImageURL, std::string())
          .String("RightImageURL", &T::RightImageURL, &T::SetRightImageURL, std::string())
          .Object<TIPhoneFooterScriptEvents>("ScriptEvents", &T::ScriptEvents),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneFooter(O); });
  return C;
}

void TPEXIPhoneFooter::SetBGColor(TIWColor Value) {
  FBGColor = Value;
  Invalidate();
}

void TPEXIPhoneFooter::SetBGColorTo(TIWColor Value) {
  FBGColorTo = Value;
  Invalidate();
}

void TPEXIPhoneFooter::SetCaption(const std::string& Value) {
  FCaption = Value;
  Invalidate();
}

void TPEXIPhoneFooter::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  Invalidate();
}

void TPEXIPhoneFooter::SetLeftImageURL(const std::string& Value) {
  FLeftImageURL = Value;
  Invalidate();
}

void TPEXIPhoneFooter::SetRightImageURL(const std::string& Value) {
  FRightImageURL = Value;
  Invalidate();
}

void TPEXIPhoneFooter::DoOnAsyncLeftImageClick(TStringList& EventParams) {
  if (OnAsyncLeftImageClick) OnAsyncLeftImageClick(this, EventParams);
}

void TPEXIPhoneFooter::DoOnAsyncRightImageClick(TStringList& EventParams) {
  if (OnAsyncRightImageClick) OnAsyncRightImageClick(this, EventParams);
}

// The base class handles the value first, then the matching event fires if it is assigned. The
// comparison is case-sensitive, and a value other than "Left" or "Right" fires neither event.
void TPEXIPhoneFooter::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (AValue == "Left") {
    if (OnLeftImageClick) OnLeftImageClick(this);
  } else if (AValue == "Right") {
    if (OnRightImageClick) OnRightImageClick(this);
  }
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneFooter::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();

  // Whether server and async handlers exist is read at this moment, so the rendered page reflects
  // the events assigned when RenderHTML runs. Each image gets its own method name and callback,
  // which keeps the two async clicks apart.
  TClickEvent LeftClick;
  LeftClick.HasServer = static_cast<bool>(OnLeftImageClick);
  LeftClick.HasAsync = static_cast<bool>(OnAsyncLeftImageClick);
  LeftClick.Closing = submitvalue::Left;
  LeftClick.Method = "DoOnAsyncLeftImageClick";
  const TClickSnippets LeftSnippets = WireClickEvent(
      AContext, *this, LeftClick, [this](TStringList& EventParams) { DoOnAsyncLeftImageClick(EventParams); });

  TClickEvent RightClick;
  RightClick.HasServer = static_cast<bool>(OnRightImageClick);
  RightClick.HasAsync = static_cast<bool>(OnAsyncRightImageClick);
  RightClick.Closing = submitvalue::Right;
  RightClick.Method = "DoOnAsyncRightImageClick";
  const TClickSnippets RightSnippets = WireClickEvent(
      AContext, *this, RightClick, [this](TStringList& EventParams) { DoOnAsyncRightImageClick(EventParams); });

  std::string Out;
  // The reservation only saves regrowth while appending; longer output still fits.
  Out.reserve(3072 + FCaption.size() + FLeftImageURL.size() + FRightImageURL.size());
  // Read through the const getters: rendering leaves shared parts shared.
  const TPEXIPhoneFooter& Self = *this;
  AppendTwoTargetClickScript(Out, H, Self.ScriptEvents().LeftImageClick(), LeftSnippets,
                             Self.ScriptEvents().RightImageClick(), RightSnippets);

  // Every selector starts with the control's HTMLName, so footers with different colours or fonts
  // can share a page without restyling each other.
  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r width: 100%;\r overflow:hidden;\r}\r#");
  Out.append(H);
  Out.append(
      " div.container {\r border-top: 1px solid #666;\r margin: 0;\r padding: 0;\r display: block;\r"
      " background-color: ");
  // The flat colour comes before the gradient as a fallback: a browser that rejects the gradient
  // value drops that declaration and keeps this one.
  AppendColorToRGBString(Out, FBGColor);
  Out.append(";\r background: ");
  AppendBarGradient(Out, FBGColor, FBGColorTo);
  Out.append(";\r}\r#");
  Out.append(H);
  Out.append(" div.container div.caption {\r cursor: default;\r color: ");
  AppendColorToRGBString(Out, Self.Font().Color());
  Out.append(";\r display: block;\r");
  AppendCaptionFont(Out, Self.Font());
  Out.append(
      " padding: 10px;\r text-align: center;\r text-decoration: none;\r"
      " text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r white-space: nowrap;\r overflow: hidden;\r"
      " text-overflow: ellipsis;\r}\r");
  AppendImageButtonRules(Out, H, "left", "margin-left", "padding:9px");
  AppendImageButtonRules(Out, H, "right", "margin-right", "padding: 9px");
  Out.append("</style>\r");

  Out.append("<div class=\"container\">\r");
  // An empty URL produces no element at all, so that side has neither a gap nor a click target.
  // The letter passed to the click function, 'l' or 'r', tells it which image was hit.
  const auto AppendImage = [&](std::string_view Side, char Target, const std::string& URL) {
    if (URL.empty()) return;
    Out.append("<div class=\"");
    Out.append(Side);
    Out.append("Button\" onclick=\"");
    Out.append(H);
    Out.append("btClick(this,'");
    Out.push_back(Target);
    Out.append("');\"><img src=\"");
    Out.append(URL);
    Out.append("\"></div>\r");
  };
  // Both floated images must precede the caption in the markup, since a float only moves aside
  // content that follows it. The caption then centres in the space left over, so a single image
  // shifts it off the middle of the bar.
  AppendImage("left", 'l', FLeftImageURL);
  AppendImage("right", 'r', FRightImageURL);
  Out.append("<div class=\"caption\" id=\"");
  Out.append(H);
  Out.append("Caption\">");
  Out.append(FCaption);
  Out.append("</div>\r</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  // Out is moved into the tag, so nothing may be appended to it after this.
  Tag->Contents().AddText(std::move(Out));
  AddHiddenField(*Tag, H);
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneFooter::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEFOOTER",
                         [this](std::string& S) { AppendCaptionStatement(S, HTMLName(), FCaption); });
}

void TPEXIPhoneFooter::IWPaint() {
  TCanvas& C = Canvas();
  // as_const selects the reading overload of Font, so painting leaves a shared font shared.
  const TIWFont& F = std::as_const(*this).Font();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  // The gradient goes first because it covers the whole control. The clear brush set next keeps
  // the text from painting a background box over it, and leaves the image boxes below unfilled.
  DrawGradient(C, FBGColor, FBGColorTo, 80, Rect(0, 0, Width(), Height()), false);
  C.Brush().Style = TBrushStyle::bsClear;
  // The canvas font has to be set before this, as the text is measured with it. In a control 320
  // wide, a caption 100 wide starts at 160 - 50 = 110; one wider than the control gets a negative
  // start and runs over both edges.
  C.TextOut(Width() / 2 - C.TextWidth(FCaption) / 2, Height() / 2 - C.TextHeight(FCaption) / 2, FCaption);

  // Images are never loaded at design time: outline boxes stand in for them.
  C.Pen().Color = clBlack;
  C.Pen().Width = 1;
  if (!FLeftImageURL.empty()) C.Rectangle(5, 5, 50, Height() - 10);
  // Mirrors the left box: at width 320 the left one spans 5 to 50 and this one 270 to 315.
  if (!FRightImageURL.empty()) C.Rectangle(Width() - 50, 5, Width() - 5, Height() - 10);
}

}  // namespace tapkit
