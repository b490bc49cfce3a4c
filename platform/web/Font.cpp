#include "Font.h"

namespace tapkit {

const TClass& TIWFont::StaticClass() {
  static const TClass C("TIWFont", &TPersistent::StaticClass(),
                        std::move(TPropList<TIWFont>()
                                      .Color("Color", &TIWFont::Color, &TIWFont::SetColor, clNone)
                                      .String("FontName", &TIWFont::FontName, &TIWFont::SetFontName, "")
                                      .Integer("Size", &TIWFont::Size, &TIWFont::SetSize, 10)
                                      .SetOf("Style", &TIWFont::Style, &TIWFont::SetStyle,
                                             {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, 0)
                                      .String("CSSStyle", &TIWFont::CSSStyle, &TIWFont::SetCSSStyle, "")));
  return C;
}

void TIWFont::Assign(const TPersistent& Source) {
  const auto* Font = dynamic_cast<const TIWFont*>(&Source);
  if (!Font) {
    TPersistent::Assign(Source);
    return;
  }
  FFontName = Font->FFontName;
  FSize = Font->FSize;
  FColor = Font->FColor;
  FStyle = Font->FStyle;
  FCSSStyle = Font->FCSSStyle;
}

std::string TIWFont::FontToStringStyle(const TBrowser* Browser, const TIWFont* Default) const {
  const std::string& Name = FFontName.empty() && Default ? Default->FFontName : FFontName;
  TIWColor FontColor = FColor == clNone && Default ? Default->FColor : FColor;

  std::string S;
  S.reserve(Name.size() + 112);
  if (!Name.empty()) {
    S.append("font-family: ");
    S.append(Name);
    S.append("; ");
  }
  if (FontColor != clNone) {
    S.append("color: ");
    AppendColorToRGBString(S, FontColor);
    S.append("; ");
  }
  // Weight, style and decoration are always written, so that a plain font
  // is plain even where the surrounding rules make text bold or underlined.
  S.append((FStyle & fsBold) ? "font-weight: bold; " : "font-weight: normal; ");
  S.append((FStyle & fsItalic) ? "font-style: italic; " : "font-style: normal; ");
  S.append("text-decoration: ");
  if (FStyle & fsUnderline) S.append("underline");
  if (FStyle & fsStrikeOut) S.append((FStyle & fsUnderline) ? " line-through" : "line-through");
  if (!(FStyle & (fsUnderline | fsStrikeOut))) S.append("none");
  S.push_back(';');
  return S;
}

}  // namespace tapkit
