#include "controls/ZUDErozoButton.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

const std::vector<std::string>& TPEXImagePositionNames() {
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
constexpr int NominalHeight = 30;

// The arrow hangs 7 px out of the button's left side, from the control's
// element (the button itself is not positioned).
constexpr TBackArrowForm ButtonArrow{
    "\t.button.back", "\t.back > span.backb",
    "\t.button.back:hover > span.backb, .button.back.hover > span.backb", " ", "transparent", "-7px", "3px"};

void InitFont(TIWFont& Font, TIWColor Color) {
  Font.SetColor(Color);
  Font.SetStyle(fsBold);
  Font.SetSize(14);
}

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneButton::StaticClass()), true);
}  // namespace

TPEXIPhoneButton::TPEXIPhoneButton(TComponent* AOwner) : TIWControl(AOwner) {
  FButtonType = btDefault;
  SetCaption("Button");
  InitFont(FFont, 0x00FFFFFF);
  InitFont(FDisabledFont, 13487565);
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

void TPEXIPhoneButton::SetFont(const TIWFont& Value) {
  FFont.Assign(Value);
  Invalidate();
}

void TPEXIPhoneButton::SetDisabledFont(const TIWFont& Value) {
  FDisabledFont.Assign(Value);
  Invalidate();
}

void TPEXIPhoneButton::DoOnAsyncButtonClick(TStringList& EventParams) {
  if (OnAsyncButtonClick) OnAsyncButtonClick(this, EventParams);
}

void TPEXIPhoneButton::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (OnButtonClick) OnButtonClick(this);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneButton::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const bool Back = FButtonType == btBack && IsPhoneBrowser(AContext);

  TClickEvent Click;
  Click.HasServer = static_cast<bool>(OnButtonClick);
  Click.HasAsync = static_cast<bool>(OnAsyncButtonClick);
  Click.Method = "DoOnAsyncButtonClick";
  Click.SubmitNextFile = true;
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncButtonClick(EventParams); });

  const bool On = Enabled();
  const TGlossyColors Colors = On ? NormalColors(FAppearance) : DisabledColors(FAppearance);
  const TGlossyColors Hot = HotColors(FAppearance);
  const TIWColor Top = On ? FAppearance.BorderTopColor() : FAppearance.BorderDisabledColor();
  const TIWColor Sides = On ? FAppearance.BorderLeftRightColor() : FAppearance.BorderDisabledColor();
  const TIWColor Bottom = On ? FAppearance.BorderBottomColor() : FAppearance.BorderDisabledColor();

  std::string Out;
  Out.reserve(3072 + FCaption.size() + 2 * FImageURL.size());
  bool Clickable = false;
  if (On && (!FScriptEvents.Click().IsEmpty() || Click.HasServer || Click.HasAsync)) {
    AppendClickScript(Out, H, FScriptEvents.Click(), Snippets);
    Clickable = true;
  }

  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r    outline: none;\r\t}\r#");
  Out.append(H);
  Out.append(" span.button {\r height: ");
  Out.append(IntToStr(NominalHeight - 12 + 1));
  Out.append("px;\r overflow: hidden;\r cursor: pointer;\r");
  AppendButtonBorders(Out, Top, Sides, Bottom);
  // Font.Color in both states: the disabled font's own color comes with
  // its font text below.
  AppendColorLine(Out, " color: ", FFont.Color());
  TButtonFace Face;
  Face.Font = On ? &FFont : &FDisabledFont;
  Face.Browser = ContextBrowser(AContext);
  Face.TextShadow = On;
  Face.ShadowColor = FAppearance.ShadowColor();
  Face.Radius = ButtonRadius(FButtonType);
  Face.Colors = Colors;
  AppendButtonFace(Out, Face);
  if (On) AppendButtonHoverRule(Out, H, "span.button", Hot);
  if (Back) AppendBackArrowRules(Out, H, ButtonArrow, Colors, Top, On ? &Hot : nullptr);
  Out.append("</style>\r");

  Out.append(Back ? "<span class=\"button back\"" : "<span class=\"button\"");
  if (Clickable) AppendClickAttribute(Out, H);
  Out.push_back('>');
  if (Back) Out.append("<span class=\"backb\"></span>");
  const bool Image = !FImageURL.empty();
  const auto AppendImage = [&] {
    Out.append("<img src=\"");
    Out.append(FImageURL);
    Out.append("\" valign=\"middle\">\r");
  };
  if (Image && FImagePosition == ipLeft) AppendImage();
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

std::unique_ptr<TIWXMLTag> TPEXIPhoneButton::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEBUTTON",
                         [this](std::string& S) { AppendCaptionStatement(S, HTMLName(), FCaption); });
}

void TPEXIPhoneButton::IWPaint() {
  TCanvas& C = Canvas();
  const bool On = Enabled();
  const TIWFont& F = On ? FFont : FDisabledFont;
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();

  const TRect R = Rect(0, 0, Width(), Height());
  if (On)
    DrawGradient(C, FAppearance.BGColor(), FAppearance.BGMirrorColorTo(), 80, R, false);
  else
    DrawGradient(C, FAppearance.BGDisabledColor(), FAppearance.BGDisabledMirrorColorTo(), 80, R, false);

  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(Width() / 2 - C.TextWidth(FCaption) / 2, Height() / 2 - C.TextHeight(FCaption) / 2, FCaption);
}

}  // namespace tapkit
