/*
 * Draws a push button as a single block of page text (click handler, style rules, nested spans)
 * inside a DIV, and takes its clicks back on the server. RenderHTML reads the button's state,
 * wires the click and writes the page text; a click then returns through Submit or through the
 * registered callback, and either one raises its own event. For later updates RenderAsync rewrites
 * the caption by the id that RenderHTML gave it. Appearance, script lines and fonts stay shared
 * until a non-const getter asks for them, so the drawing code goes through a const reference.
 */
#include "controls/ZUDErozoButton.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

const std::vector<std::string>& TPEXImagePositionNames() {
  // Same order as TPEXImagePosition, ipLeft = 0 and ipRight = 1; a new position needs its name in
  // the matching place.
  static const std::vector<std::string> Names{"ipLeft", "ipRight"};
  return Names;
}

// ---------------------------------------------------------------------------
// TIPhoneButtonScriptEvents

const TClass& TIPhoneButtonScriptEvents::StaticClass() {
  using T = TIPhoneButtonScriptEvents;
  static const TClass C("TIPhoneButtonScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("Click", &T::Click));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneButton

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultFont = &SharedFont<0x00FFFFFF, fsBold, 14>;
// 13487565 is 0xCDCDCD, a light gray.
constexpr auto DefaultDisabledFont = &SharedFont<13487565, fsBold, 14>;

// Serves both as the height a new button starts with and as the base of the CSS height in
// RenderHTML, which therefore does not follow a later SetHeight.
constexpr int NominalHeight = 30;

// The arrow hangs 7 px out of the button's left side, from the control's
// element (the button itself is not positioned).
constexpr TBackArrowForm ButtonArrow{
    "\t.button.back", "\t.back > span.backb",
    "\t.button.back:hover > span.backb, .button.back.hover > span.backb", " ", "transparent", "-7px", "3px"};

// The comma expression registers the class during static initialization and yields true only to
// have a value to store. StaticClass builds its table on the first call, so it is ready this
// early.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneButton::StaticClass()), true);
}  // namespace

TPEXIPhoneButton::TPEXIPhoneButton(TComponent* AOwner) : TIWControl(AOwner) {
  FButtonType = btDefault;
  SetCaption("Button");
  FImagePosition = ipLeft;
  SetHeight(NominalHeight);
  SetWidth(70);
}

TPEXIPhoneButton::~TPEXIPhoneButton() = default;

const TClass& TPEXIPhoneButton::StaticClass() {
  using T = TPEXIPhoneButton;
  static const TClass C(
      "TPEXIPhoneButton", &TIWControl::StaticClass(),
      TPropList<T>()
          .Object<TIPhoneButtonAppearance>("Appearance", &T::Appearance)
          .Enum("ButtonType", &T::ButtonType, &T::SetButtonType, TPEXButtonTypeNames(), btDefault)
          .String("Caption", &T::Caption, &T::SetCaption)
          .Boolean("Enabled", &TIWBaseControl::Enabled, &TIWBaseControl::SetEnabled, true)
          .Object<TIPhoneButtonScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Object<TIWFont>("Font", &T::Font)
          .Object<TIWFont>("DisabledFont", &T::DisabledFont)
          .Enum("ImagePosition", &T::ImagePosition, &T::SetImagePosition, TPEXImagePositionNames(), ipLeft)
          .String("ImageURL", &T::ImageURL, &T::SetImageURL, std::string()),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneButton(O); });
  return C;
}

void TPEXIPhoneButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  Invalidate();
}

// Edit gives the button a font of its own, while Read leaves it on the shared default. Calling the
// non-const getter merely to look therefore already ends the sharing.
TIWFont& TPEXIPhoneButton::Font() { return FFont.Edit(DefaultFont()); }
const TIWFont& TPEXIPhoneButton::Font() const { return FFont.Read(DefaultFont()); }
TIWFont& TPEXIPhoneButton::DisabledFont() { return FDisabledFont.Edit(DefaultDisabledFont()); }
const TIWFont& TPEXIPhoneButton::DisabledFont() const { return FDisabledFont.Read(DefaultDisabledFont()); }

void TPEXIPhoneButton::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  Invalidate();
}

void TPEXIPhoneButton::SetDisabledFont(const TIWFont& Value) {
  DisabledFont().Assign(Value);
  Invalidate();
}

void TPEXIPhoneButton::DoOnAsyncButtonClick(TStringList& EventParams) {
  if (OnAsyncButtonClick) OnAsyncButtonClick(this, EventParams);
}

// The inherited Submit runs first, so the handler sees its effects. AValue is not passed on; this
// button's click sends an empty text anyway.
void TPEXIPhoneButton::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (OnButtonClick) OnButtonClick(this);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneButton::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  // Read through the const getters: rendering leaves shared parts shared.
  const TPEXIPhoneButton& Self = *this;
  const TIPhoneButtonAppearance& A = Self.Appearance();
  const TIWFont& NormalFont = Self.Font();
  const TIWFont& DimFont = Self.DisabledFont();
  const std::string& URL = Self.ImageURL();
  // On other browsers a btBack button loses its arrow and is drawn as a plain button with the 6 px
  // corners ButtonRadius gives it.
  const bool Back = FButtonType == btBack && IsPhoneBrowser(AContext);

  TClickEvent Click;
  Click.HasServer = static_cast<bool>(OnButtonClick);
  Click.HasAsync = static_cast<bool>(OnAsyncButtonClick);
  Click.Method = "DoOnAsyncButtonClick";
  Click.SubmitNextFile = true;
  // With both events assigned the asynchronous one wins: the server snippet comes back empty, so
  // one click never does both.
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncButtonClick(EventParams); });

  const bool On = Enabled();
  const TGlossyColors Colors = On ? NormalColors(A) : DisabledColors(A);
  const TGlossyColors Hot = HotColors(A);
  const TIWColor Top = On ? A.BorderTopColor() : A.BorderDisabledColor();
  const TIWColor Sides = On ? A.BorderLeftRightColor() : A.BorderDisabledColor();
  const TIWColor Bottom = On ? A.BorderBottomColor() : A.BorderDisabledColor();

  std::string Out;
  Out.reserve(3072 + FCaption.size() + 2 * URL.size());
  bool Clickable = false;
  // Script lines alone are enough to make the button clickable. The flag keeps the onclick
  // attribute in step with the handler: an attribute without its function would fail in the page
  // on each click.
  if (On && (!Self.ScriptEvents().Click().IsEmpty() || Click.HasServer || Click.HasAsync)) {
    AppendClickScript(Out, H, Self.ScriptEvents().Click(), Snippets);
    Clickable = true;
  }

  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r    outline: none;\r\t}\r#");
  Out.append(H);
  Out.append(" span.button {\r height: ");
  // 30 - 12 + 1 gives 19 px.
  Out.append(IntToStr(NominalHeight - 12 + 1));
  Out.append("px;\r overflow: hidden;\r cursor: pointer;\r");
  AppendButtonBorders(Out, Top, Sides, Bottom);
  // Font.Color in both states: the disabled font's own color comes with
  // its font text below.
  AppendColorLine(Out, " color: ", NormalFont.Color());
  TButtonFace Face;
  Face.Font = On ? &NormalFont : &DimFont;
  Face.Browser = ContextBrowser(AContext);
  Face.TextShadow = On;
  Face.ShadowColor = A.ShadowColor();
  Face.Radius = ButtonRadius(FButtonType);
  Face.Colors = Colors;
  AppendButtonFace(Out, Face);
  // A disabled button gets no hover rule, and its arrow gets none either through the null pointer
  // below, so neither lights up under the pointer.
  if (On) AppendButtonHoverRule(Out, H, "span.button", Hot);
  if (Back) AppendBackArrowRules(Out, H, ButtonArrow, Colors, Top, On ? &Hot : nullptr);
  Out.append("</style>\r");

  // The arrow rules select on the class "back" and on the empty span "backb", which has no content
  // and is drawn by CSS alone. The three uses of Back have to change together.
  Out.append(Back ? "<span class=\"button back\"" : "<span class=\"button\"");
  if (Clickable) AppendClickAttribute(Out, H);
  Out.push_back('>');
  if (Back) Out.append("<span class=\"backb\"></span>");
  const bool Image = !URL.empty();
  const auto AppendImage = [&] {
    Out.append("<img src=\"");
    Out.append(URL);
    Out.append("\" valign=\"middle\">\r");
  };
  if (Image && FImagePosition == ipLeft) AppendImage();
  // RenderAsync finds the caption by this id, so the suffix must stay the one
  // AppendCaptionStatement uses.
  Out.append("<span id=\"");
  Out.append(H);
  Out.append("Caption\">");
  Out.append(FCaption);
  Out.append("</span>\r");
  if (Image && FImagePosition == ipRight) AppendImage();
  Out.append("</span>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  return Tag;
}

// Only the caption is written here; style rules, image and click handler remain as the last
// RenderHTML left them.
std::unique_ptr<TIWXMLTag> TPEXIPhoneButton::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEBUTTON",
                         [this](std::string& S) { AppendCaptionStatement(S, HTMLName(), FCaption); });
}

void TPEXIPhoneButton::IWPaint() {
  TCanvas& C = Canvas();
  const bool On = Enabled();
  const TPEXIPhoneButton& Self = *this;
  const TIPhoneButtonAppearance& A = Self.Appearance();
  const TIWFont& F = On ? Self.Font() : Self.DisabledFont();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();

  const TRect R = Rect(0, 0, Width(), Height());
  // A simplified preview: it runs from the first to the last of the four glossy stops and leaves
  // out the middle ones, the borders, the shape and the image.
  if (On)
    DrawGradient(C, A.BGColor(), A.BGMirrorColorTo(), 80, R, false);
  else
    DrawGradient(C, A.BGDisabledColor(), A.BGDisabledMirrorColorTo(), 80, R, false);

  C.Brush().Style = TBrushStyle::bsClear;
  // Centered with the font set above, which the measuring depends on: width 70 and a 40 px caption
  // start at 35 - 20 = 15. A wider caption gets a negative start and sticks out on both sides.
  C.TextOut(Width() / 2 - C.TextWidth(FCaption) / 2, Height() / 2 - C.TextHeight(FCaption) / 2, FCaption);
}

}  // namespace tapkit
