// The framework's font: name, size in pixels, color and style set.
#pragma once

#include <string>

#include "../rtl/Classes.h"
#include "Colors.h"

namespace tapkit {

class TBrowser;

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;

class TIWFont : public TPersistent {
 public:
  TIWFont() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& Value) { FFontName = Value; }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  TIWColor Color() const { return FColor; }
  void SetColor(TIWColor Value) { FColor = Value; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { FStyle = Value; }
  // An empty CSS class name means none.
  const std::string& CSSStyle() const { return FCSSStyle; }
  void SetCSSStyle(const std::string& Value) { FCSSStyle = Value; }

  // CSS declarations for this font, each ending in ";" and separated by a
  // space, without the size: the controls add " font-size: Npx;" themselves.
  // In order: font-family (left out when no name), color (left out for
  // clNone), font-weight, font-style, text-decoration; the last three are
  // always written ("normal", "none" when off). Default, when given, lends
  // its name and color where this font has none. The text is the same for
  // every browser.
  std::string FontToStringStyle(const TBrowser* Browser, const TIWFont* Default = nullptr) const;

  // From another font, field by field (other sources as TPersistent does).
  void Assign(const TPersistent& Source) override;
  // Appends a CSS font-family value for Name: the name as given, then a
  // generic family when the list names none. A browser without the named
  // face falls back to its own default otherwise, which is a serif one in
  // some (Firefox on Linux takes no system alias for Helvetica).
  static void AppendFamily(std::string& Out, const std::string& Name);

 private:
  std::string FFontName;
  int FSize = 10;
  TIWColor FColor = clNone;
  TFontStyles FStyle = 0;
  std::string FCSSStyle;
};

}  // namespace tapkit
