/*
 * Turns a font's stored fields into CSS text and publishes the same fields as named properties.
 * FontToStringStyle builds its declarations in one string and passes that string to AppendFamily,
 * which adds the family value in place. Size and the CSS class name are stored, copied and
 * published, but never reach that text.
 */
#include "Font.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tapkit {

namespace {
std::string Lower(std::string_view S) {
  std::string L(S);
  std::transform(L.begin(), L.end(), L.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return L;
}

bool Has(const std::string& S, std::string_view Part) { return S.find(Part) != std::string::npos; }
}  // namespace

// Matching runs on a lower-case copy, while Out gets Name in its own case. "Courier New" becomes
// "Courier New, monospace"; "Arial, Sans-Serif" stays as given.
void TIWFont::AppendFamily(std::string& Out, const std::string& Name) {
  Out.append(Name);
  const std::string L = Lower(Name);
  size_t Start = 0;
  for (;;) {
    // Without a further comma find returns npos; the min turns that into the length, which ends
    // the loop after the last item.
    const size_t End = std::min(L.find(',', Start), L.size());
    std::string Item = L.substr(Start, End - Start);
    Item.erase(0, Item.find_first_not_of(" \t\"'"));
    Item.erase(Item.find_last_not_of(" \t\"'") + 1);
    // The whole item must match: "Microsoft Sans Serif" is no generic name, so it goes on to the
    // guess below and gets ", sans-serif".
    for (const char* Generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "inherit",
                                "initial", "unset"})
      if (Item == Generic) return;
    if (End == L.size()) break;
    Start = End + 1;
  }
  // The face's own kind, as far as its name tells.
  if (Has(L, "mono") || Has(L, "courier") || Has(L, "consolas") || Has(L, "menlo"))
    Out.append(", monospace");
  else if ((Has(L, "serif") && !Has(L, "sans")) || Has(L, "times") || Has(L, "georgia") || Has(L, "garamond") ||
           Has(L, "palatino"))
    Out.append(", serif");
  else
    Out.append(", sans-serif");
}

const TClass& TIWFont::StaticClass() {
  // Built once, on the first call. The defaults repeat the member initializers in Font.h, so
  // change both together.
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
  // A field added to the class must be added here too, or copies lose it.
  FFontName = Font->FFontName;
  FSize = Font->FSize;
  FColor = Font->FColor;
  FStyle = Font->FStyle;
  FCSSStyle = Font->FCSSStyle;
}

// Underlined bold with no name or color gives "font-weight: bold; font-style: normal;
// text-decoration: underline;". Default's style is not borrowed.
std::string TIWFont::FontToStringStyle(const TBrowser* Browser, const TIWFont* Default) const {
  const std::string& Name = FFontName.empty() && Default ? Default->FFontName : FFontName;
  TIWColor FontColor = FColor == clNone && Default ? Default->FColor : FColor;

  std::string S;
  S.reserve(Name.size() + 112);
  if (!Name.empty()) {
    S.append("font-family: ");
    AppendFamily(S, Name);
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
  // Both decorations share one declaration, separated by a space: "underline line-through".
  if (FStyle & fsStrikeOut) S.append((FStyle & fsUnderline) ? " line-through" : "line-through");
  if (!(FStyle & (fsUnderline | fsStrikeOut))) S.append("none");
  S.push_back(';');
  return S;
}

}  // namespace tapkit
