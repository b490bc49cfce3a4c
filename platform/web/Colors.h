// Colors: the TColor encoding $00BBGGRR (low byte red), the plain and system
// color names of the run-time library, and the framework's web color table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tapkit {

using TColor = int32_t;
using TIWColor = TColor;

// The run-time library's plain colors.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colors: the high bit set, the low byte the system color index.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
inline constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0xFF000000u | unsigned(Index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

// Plain RGB for any color: system colors become their value in the default
// desktop scheme (fixed, machine-independent; unknown indexes black), clNone
// and clDefault black; other values pass with the high byte cleared.
TColor ColorToRGB(TColor Color);
// The run-time library's names ("clRed", "clBtnFace", ...): name for a
// value, value for a name (case-insensitive), and every name in order.
bool ColorToIdent(TColor Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, TColor& Color);
std::string ColorToString(TColor Color);          // name, else "$00BBGGRR"
// A name, or a number: decimal (optional sign), "$" or "0x" and up to 8 hex
// digits; anything else raises EConvertError.
TColor StringToColor(std::string_view S);
void GetColorValues(const std::function<void(const std::string&)>& Proc);

// The framework's 143 named web colors ("clWebAliceBlue", ...): the 140
// classic names in alphabetical order, then clWebRebeccaPurple,
// clWebDarkGrey and clWebDarkSlateGrey. The look-ups by name and value also
// take the plain names above (web names win where both have a value).
// GetIWColorValues lists the 143 web names in table order and no plain name,
// so that a list offering the plain names first shows none twice.
struct TIWColorEntry {
  std::string_view Name;
  TIWColor Value;
};
int IWWebColorCount();
const TIWColorEntry& IWWebColor(int Index);      // EListError out of range
bool IWColorToIdent(TIWColor Color, std::string& Ident);
bool IdentToIWColor(std::string_view Ident, TIWColor& Color);
std::string IWColorToString(TIWColor Color);       // web name, else plain name, else "$00BBGGRR"
TIWColor StringToIWColor(std::string_view S);      // web or plain name, or number; EConvertError
void GetIWColorValues(const std::function<void(const std::string&)>& Proc);

// CSS text for a color: "#RRGGBB", or "transparent" for clNone.
std::string ColorToRGBString(TIWColor Color);
void AppendColorToRGBString(std::string& Out, TIWColor Color);

}  // namespace tapkit
