#include "base/ZUdErozoLinkLabel.h"

#include "base/ZUdErozoRender.h"
#include "web/Colors.h"

namespace tapkit {

TPEXIPhoneLinkLabel::TPEXIPhoneLinkLabel(TComponent* AOwner) : TIWLabel(AOwner) { SetBGColor(clNone); }

const TClass& TPEXIPhoneLinkLabel::StaticClass() {
  static const TClass C("TPEXIPhoneLinkLabel", &TIWLabel::StaticClass());
  return C;
}

void TPEXIPhoneLinkLabel::SetCaption(const std::string& Value) { Change(FCaption, Value); }

const std::string& TPEXIPhoneLinkLabel::DisplayText() const { return FCaption.empty() ? AddressText() : FCaption; }

std::unique_ptr<TIWHTMLTag> TPEXIPhoneLinkLabel::RenderHTML(TIWCompContext&) {
  auto Tag = std::make_unique<TIWHTMLTag>("A");
  Tag->AddStringParam("href", GetHref());
  if (BGColor() != clNone) {
    std::string Style = "background-color:";
    AppendColorToRGBString(Style, BGColor());
    // The framework appends the position to this style: without the
    // semicolon both declarations would be lost.
    Style.push_back(';');
    Tag->AddStringParam("style", std::move(Style));
  }
  const std::string& Text = DisplayText();
  std::string Contents;
  Contents.reserve(Text.size() + 1);
  Contents.append(Text);
  Contents.push_back('\r');
  Tag->Contents().AddText(std::move(Contents));
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneLinkLabel::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, UpdateTypeName(), [this](std::string& S) {
    S.append("var el = document.getElementById(\"");
    S.append(HTMLName());
    S.append("\");\rif (el){\r  el.innerHTML = \"");
    AppendJSStringEscape(S, DisplayText());
    S.append("\";\r  el.href = \"");
    AppendJSStringEscape(S, GetHref());
    S.append("\";\r}\r");
  });
}

void TPEXIPhoneLinkLabel::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = WebFont();
  C.Font().Name = F.FontName().empty() ? "DejaVu Sans" : F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color() == clNone ? clBlack : F.Color();
  C.Font().Style = F.Style();
  if (BGColor() != clNone) C.Brush().Color = BGColor();
  // The canvas is the control's size, so the text is clipped to it; an
  // opaque brush fills the whole client area behind the text.
  if (C.Brush().Style == TBrushStyle::bsSolid) C.FillRect(GetClientRect());
  C.TextOut(0, 0, DisplayText());
}

}  // namespace tapkit
