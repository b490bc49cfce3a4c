/*
 * Converts colors between 32-bit numbers, identifier names and CSS text, using three constant
 * tables: plain and system color names, the RGB of system colors, and web color names. Text is
 * read by trying names first and numbers second, and an error is raised if both fail. Writing goes
 * the other way: the first name with the value, or else eight hexadecimal digits that the reader
 * accepts again. The IW variants put the web table in front and fall back on the plain functions.
 * CSS output first resolves system colors to RGB, then swaps the byte order, since red sits in the
 * lowest byte here. Nothing in the file changes after compilation, so calls share no mutable
 * state.
 */
#include "Colors.h"

#include <array>
#include <charconv>
#include <cstring>

#include "../rtl/SysUtils.h"

namespace tapkit {

namespace {

// Name views a string literal, so an entry owns nothing and the table can be constexpr.
struct TColorName {
  std::string_view Name;
  TColor Value;
};

// The plain colors, then the system colors; GetColorValues lists them in
// this order, and the color dialog's system page shows them in it.
constexpr std::array<TColorName, 52> ColorNames = {{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
}};

// RGB of each system color index ($00BBGGRR), from the desktop's default
// scheme, so that previews look the same on every machine. Index 25 has no
// color and stays black.
constexpr std::array<TColor, 31> SystemRGB = {{
    0xC8C8C8,  //  0 scroll bar
    0x000000,  //  1 background
    0xD1B499,  //  2 active caption
    0xDBCDBF,  //  3 inactive caption
    0xF0F0F0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x646464,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0x000000,  //  9 caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0xFF9933,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 gray text
    0x000000,  // 18 button text
    0x544E43,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3-D dark shadow
    0xE3E3E3,  // 22 3-D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
    0x000000,  // 25 (none)
    0xCC6600,  // 26 hot light
    0xEAD1B9,  // 27 gradient active caption
    0xF2E4D7,  // 28 gradient inactive caption
    0xFF9933,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
}};

// The web table: the 140 classic HTML/X11 color names with their CSS values,
// "Gray" spellings only, in alphabetical order; then RebeccaPurple and the
// two "Grey" spellings DarkGrey and DarkSlateGrey, which make 143. Appending
// the extras keeps the classic names at their indexes. Where two names share
// a value (Aqua and Cyan, DarkGray and DarkGrey), the look-up by value gives
// the first.
constexpr std::array<TIWColorEntry, 143> WebColors = {{
    {"clWebAliceBlue", 0xFFF8F0},
    {"clWebAntiqueWhite", 0xD7EBFA},
    {"clWebAqua", 0xFFFF00},
    {"clWebAquamarine", 0xD4FF7F},
    {"clWebAzure", 0xFFFFF0},
    {"clWebBeige", 0xDCF5F5},
    {"clWebBisque", 0xC4E4FF},
    {"clWebBlack", 0x000000},
    {"clWebBlanchedAlmond", 0xCDEBFF},
    {"clWebBlue", 0xFF0000},
    {"clWebBlueViolet", 0xE22B8A},
    {"clWebBrown", 0x2A2AA5},
    {"clWebBurlyWood", 0x87B8DE},
    {"clWebCadetBlue", 0xA09E5F},
    {"clWebChartreuse", 0x00FF7F},
    {"clWebChocolate", 0x1E69D2},
    {"clWebCoral", 0x507FFF},
    {"clWebCornflowerBlue", 0xED9564},
    {"clWebCornsilk", 0xDCF8FF},
    {"clWebCrimson", 0x3C14DC},
    {"clWebCyan", 0xFFFF00},
    {"clWebDarkBlue", 0x8B0000},
    {"clWebDarkCyan", 0x8B8B00},
    {"clWebDarkGoldenRod", 0x0B86B8},
    {"clWebDarkGray", 0xA9A9A9},
    {"clWebDarkGreen", 0x006400},
    {"clWebDarkKhaki", 0x6BB7BD},
    {"clWebDarkMagenta", 0x8B008B},
    {"clWebDarkOliveGreen", 0x2F6B55},
    {"clWebDarkOrange", 0x008CFF},
    {"clWebDarkOrchid", 0xCC3299},
    {"clWebDarkRed", 0x00008B},
    {"clWebDarkSalmon", 0x7A96E9},
    {"clWebDarkSeaGreen", 0x8FBC8F},
    {"clWebDarkSlateBlue", 0x8B3D48},
    {"clWebDarkSlateGray", 0x4F4F2F},
    {"clWebDarkTurquoise", 0xD1CE00},
    {"clWebDarkViolet", 0xD30094},
    {"clWebDeepPink", 0x9314FF},
    {"clWebDeepSkyBlue", 0xFFBF00},
    {"clWebDimGray", 0x696969},
    {"clWebDodgerBlue", 0xFF901E},
    {"clWebFireBrick", 0x2222B2},
    {"clWebFloralWhite", 0xF0FAFF},
    {"clWebForestGreen", 0x228B22},
    {"clWebFuchsia", 0xFF00FF},
    {"clWebGainsboro", 0xDCDCDC},
    {"clWebGhostWhite", 0xFFF8F8},
    {"clWebGold", 0x00D7FF},
    {"clWebGoldenRod", 0x20A5DA},
    {"clWebGray", 0x808080},
    {"clWebGreen", 0x008000},
    {"clWebGreenYellow", 0x2FFFAD},
    {"clWebHoneyDew", 0xF0FFF0},
    {"clWebHotPink", 0xB469FF},
    {"clWebIndianRed", 0x5C5CCD},
    {"clWebIndigo", 0x82004B},
    {"clWebIvory", 0xF0FFFF},
    {"clWebKhaki", 0x8CE6F0},
    {"clWebLavender", 0xFAE6E6},
    {"clWebLavenderBlush", 0xF5F0FF},
    {"clWebLawnGreen", 0x00FC7C},
    {"clWebLemonChiffon", 0xCDFAFF},
    {"clWebLightBlue", 0xE6D8AD},
    {"clWebLightCoral", 0x8080F0},
    {"clWebLightCyan", 0xFFFFE0},
    {"clWebLightGoldenRodYellow", 0xD2FAFA},
    {"clWebLightGray", 0xD3D3D3},
    {"clWebLightGreen", 0x90EE90},
    {"clWebLightPink", 0xC1B6FF},
    {"clWebLightSalmon", 0x7AA0FF},
    {"clWebLightSeaGreen", 0xAAB220},
    {"clWebLightSkyBlue", 0xFACE87},
    {"clWebLightSlateGray", 0x998877},
    {"clWebLightSteelBlue", 0xDEC4B0},
    {"clWebLightYellow", 0xE0FFFF},
    {"clWebLime", 0x00FF00},
    {"clWebLimeGreen", 0x32CD32},
    {"clWebLinen", 0xE6F0FA},
    {"clWebMagenta", 0xFF00FF},
    {"clWebMaroon", 0x000080},
    {"clWebMediumAquaMarine", 0xAACD66},
    {"clWebMediumBlue", 0xCD0000},
    {"clWebMediumOrchid", 0xD355BA},
    {"clWebMediumPurple", 0xDB7093},
    {"clWebMediumSeaGreen", 0x71B33C},
    {"clWebMediumSlateBlue", 0xEE687B},
    {"clWebMediumSpringGreen", 0x9AFA00},
    {"clWebMediumTurquoise", 0xCCD148},
    {"clWebMediumVioletRed", 0x8515C7},
    {"clWebMidnightBlue", 0x701919},
    {"clWebMintCream", 0xFAFFF5},
    {"clWebMistyRose", 0xE1E4FF},
    {"clWebMoccasin", 0xB5E4FF},
    {"clWebNavajoWhite", 0xADDEFF},
    {"clWebNavy", 0x800000},
    {"clWebOldLace", 0xE6F5FD},
    {"clWebOlive", 0x008080},
    {"clWebOliveDrab", 0x238E6B},
    {"clWebOrange", 0x00A5FF},
    {"clWebOrangeRed", 0x0045FF},
    {"clWebOrchid", 0xD670DA},
    {"clWebPaleGoldenRod", 0xAAE8EE},
    {"clWebPaleGreen", 0x98FB98},
    {"clWebPaleTurquoise", 0xEEEEAF},
    {"clWebPaleVioletRed", 0x9370DB},
    {"clWebPapayaWhip", 0xD5EFFF},
    {"clWebPeachPuff", 0xB9DAFF},
    {"clWebPeru", 0x3F85CD},
    {"clWebPink", 0xCBC0FF},
    {"clWebPlum", 0xDDA0DD},
    {"clWebPowderBlue", 0xE6E0B0},
    {"clWebPurple", 0x800080},
    {"clWebRed", 0x0000FF},
    {"clWebRosyBrown", 0x8F8FBC},
    {"clWebRoyalBlue", 0xE16941},
    {"clWebSaddleBrown", 0x13458B},
    {"clWebSalmon", 0x7280FA},
    {"clWebSandyBrown", 0x60A4F4},
    {"clWebSeaGreen", 0x578B2E},
    {"clWebSeaShell", 0xEEF5FF},
    {"clWebSienna", 0x2D52A0},
    {"clWebSilver", 0xC0C0C0},
    {"clWebSkyBlue", 0xEBCE87},
    {"clWebSlateBlue", 0xCD5A6A},
    {"clWebSlateGray", 0x908070},
    {"clWebSnow", 0xFAFAFF},
    {"clWebSpringGreen", 0x7FFF00},
    {"clWebSteelBlue", 0xB48246},
    {"clWebTan", 0x8CB4D2},
    {"clWebTeal", 0x808000},
    {"clWebThistle", 0xD8BFD8},
    {"clWebTomato", 0x4763FF},
    {"clWebTurquoise", 0xD0E040},
    {"clWebViolet", 0xEE82EE},
    {"clWebWheat", 0xB3DEF5},
    {"clWebWhite", 0xFFFFFF},
    {"clWebWhiteSmoke", 0xF5F5F5},
    {"clWebYellow", 0x00FFFF},
    {"clWebYellowGreen", 0x32CD9A},
    {"clWebRebeccaPurple", 0x993366},
    {"clWebDarkGrey", 0xA9A9A9},
    {"clWebDarkSlateGrey", 0x4F4F2F},
}};

// Indexed by a single hexadecimal digit, 0 to 15; both formatters mask or shift a value down to
// four bits before they look it up.
constexpr char HexDigits[] = "0123456789ABCDEF";


// Decimal with an optional sign (the int32 range), or up to 8 hexadecimal
// digits after '$' or "0x" (read as the 32-bit pattern, so "$FF00000F" is
// a system color).
bool ParseColorNumber(std::string_view S, TColor& Color) {
  // Color is written just before a return of true and stays untouched on refusal, so callers may
  // pass an uninitialized variable as long as they read it only after success.
  if (S.empty()) return false;
  bool IsHex = S[0] == '$' || (S.size() >= 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X'));
  if (IsHex) {
    std::string_view Hex = S.substr(S[0] == '$' ? 1 : 2);
    // Eight digits fill the 32 bits exactly, so the parse below can't overflow. The limit counts
    // digits and not the value: "$000000001" has nine and is refused although it is just 1.
    if (Hex.empty() || Hex.size() > 8) return false;
    uint32_t V = 0;
    auto [P, Ec] = std::from_chars(Hex.data(), Hex.data() + Hex.size(), V, 16);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer has to be compared too: "$12G" parses 0x12, stops at G and is refused.
    if (Ec != std::errc() || P != Hex.data() + Hex.size()) return false;
    // Patterns with the top bit set become negative here, which is how ColorToRGB recognizes a
    // system color.
    Color = static_cast<TColor>(V);
    return true;
  }
  // from_chars takes a minus sign but no plus sign.
  if (S[0] == '+') {
    S.remove_prefix(1);
    // Without the test for '-', "+-5" would lose its plus sign and be read as -5. The empty test
    // covers a lone "+" and must come before S[0] is looked at.
    if (S.empty() || S[0] == '-') return false;
  }
  int32_t V = 0;
  auto [P, Ec] = std::from_chars(S.data(), S.data() + S.size(), V, 10);
  // A value outside int32 is an error and not wrapped: "2147483648" is refused. The system color
  // $FF00000F therefore has to be written in decimal as -16777201.
  if (Ec != std::errc() || P != S.data() + S.size()) return false;
  Color = V;
  return true;
}

// Appends '$' and exactly eight digits, leading zeros included, so 255 gives "$000000FF".
// ParseColorNumber reads this form back to the same value, negative colors too.
void AppendHex8(std::string& Out, TColor Color) {
  char Buf[9];
  Buf[0] = '$';
  // Unsigned, so that the shifts below bring in zeros from the top whatever the sign of Color was.
  uint32_t V = static_cast<uint32_t>(Color);
  // Fills the buffer from its last place to the first, taking the lowest digit each time. There is
  // no terminating zero; the append goes by the size, nine characters.
  for (int I = 8; I >= 1; --I, V >>= 4) Buf[I] = HexDigits[V & 0xF];
  Out.append(Buf, sizeof Buf);
}

// Being noreturn, it lets the string readers end with this call and need no return statement after
// it.
[[noreturn]] void RaiseInvalidColor(std::string_view S) {
  throw EConvertError("'" + std::string(S) + "' is not a valid color value");
}

}  // namespace

// Gives a color as a plain $00BBGGRR value that can be split into bytes. Both special values count
// as black and are tested first, before the sign decides how the rest is read.
TColor ColorToRGB(TColor Color) {
  if (Color == clNone || Color == clDefault) return clBlack;
  if (Color < 0) {
    // The low byte alone selects the system color: $FF000005 gives index 5, the window's white.
    // Indexes from 31 to 255 lie past the table and give black instead of reading beyond its end.
    unsigned Index = static_cast<unsigned>(Color) & 0xFFu;
    return Index < SystemRGB.size() ? SystemRGB[Index] : clBlack;
  }
  // Drops the top byte of a non-negative color, so $02FF0000 becomes $00FF0000.
  return Color & 0xFFFFFF;
}

// Searches in table order and takes the first entry with this exact value; no system color is
// resolved to RGB for the comparison. Ident keeps its old content when nothing matches, which
// ColorToString relies on.
bool ColorToIdent(TColor Color, std::string& Ident) {
  for (const auto& C : ColorNames)
    if (C.Value == Color) {
      Ident.assign(C.Name);
      return true;
    }
  return false;
}

// Color is set only when a name matches, so a caller can go on to try the text as a number.
bool IdentToColor(std::string_view Ident, TColor& Color) {
  for (const auto& C : ColorNames)
    if (SameText(C.Name, Ident)) {
      Color = C.Value;
      return true;
    }
  return false;
}

// S is still empty when no name was found, so the digits appended to it make up the whole result.
std::string ColorToString(TColor Color) {
  std::string S;
  if (!ColorToIdent(Color, S)) AppendHex8(S, Color);
  return S;
}

// Reads what ColorToString writes, and decimal numbers as well. Text that is neither a known name
// nor a complete number raises EConvertError with the text quoted.
TColor StringToColor(std::string_view S) {
  TColor Color;
  if (IdentToColor(S, Color) || ParseColorNumber(S, Color)) return Color;
  RaiseInvalidColor(S);
}

// Every call of Proc gets the same string object, refilled for each name. A Proc that wants to
// keep a name must copy it, not store the reference.
void GetColorValues(const std::function<void(const std::string&)>& Proc) {
  std::string Name;
  for (const auto& C : ColorNames) {
    Name.assign(C.Name);
    Proc(Name);
  }
}

int IWWebColorCount() { return static_cast<int>(WebColors.size()); }

const TIWColorEntry& IWWebColor(int Index) {
  // The range is checked while Index is still signed, so a negative index is caught before the
  // cast to size_t would turn it into a huge one. The reference returned points into the constant
  // table and stays valid for the whole run.
  if (Index < 0 || Index >= IWWebColorCount())
    throw EListError("Web color index out of bounds (" + std::to_string(Index) + ")");
  return WebColors[static_cast<size_t>(Index)];
}

// Web names win over plain ones: black gives "clWebBlack", and 0xFF00FF gives "clWebFuchsia" since
// that entry precedes "clWebMagenta". Values in the web table are all non-negative, so system
// colors always go on to ColorToIdent.
bool IWColorToIdent(TIWColor Color, std::string& Ident) {
  for (const auto& C : WebColors)
    if (C.Value == Color) {
      Ident.assign(C.Name);
      return true;
    }
  return ColorToIdent(Color, Ident);
}

// Accepts the names of both tables. No plain or system name begins with "clWeb", so the order of
// the two searches doesn't affect which value a name gets.
bool IdentToIWColor(std::string_view Ident, TIWColor& Color) {
  for (const auto& C : WebColors)
    if (SameText(C.Name, Ident)) {
      Color = C.Value;
      return true;
    }
  return IdentToColor(Ident, Color);
}

std::string IWColorToString(TIWColor Color) {
  std::string S;
  if (!IWColorToIdent(Color, S)) AppendHex8(S, Color);
  return S;
}

// Like StringToColor but with web names as well: "clWebRed", "$0000FF" and "255" all give 255.
TIWColor StringToIWColor(std::string_view S) {
  TIWColor Color;
  if (IdentToIWColor(S, Color) || ParseColorNumber(S, Color)) return Color;
  RaiseInvalidColor(S);
}

// Lists the web names only, although IdentToIWColor also takes the plain and system ones. As in
// GetColorValues, the string passed is reused from call to call.
void GetIWColorValues(const std::function<void(const std::string&)>& Proc) {
  std::string Name;
  for (const auto& C : WebColors) {
    Name.assign(C.Name);
    Proc(Name);
  }
}

std::string ColorToRGBString(TIWColor Color) {
  std::string S;
  AppendColorToRGBString(S, Color);
  return S;
}

void AppendColorToRGBString(std::string& Out, TIWColor Color) {
  // Has to come before ColorToRGB, which would turn clNone into black and lose the transparency.
  // clDefault gets no such treatment and comes out as "#000000".
  if (Color == clNone) {
    Out.append("transparent");
    return;
  }
  uint32_t V = static_cast<uint32_t>(ColorToRGB(Color));
  // Lowest byte first, which turns $00BBGGRR into the red, green, blue order of CSS: clWebOrange,
  // 0x00A5FF, splits into FF, A5, 00 and gives "#FFA500".
  const uint32_t Bytes[3] = {V & 0xFF, (V >> 8) & 0xFF, (V >> 16) & 0xFF};
  char Buf[7];
  Buf[0] = '#';
  for (int I = 0; I < 3; ++I) {
    // Each byte fills two places after the '#': byte 0 goes to 1 and 2, byte 1 to 3 and 4, byte 2
    // to 5 and 6, which uses up the seven characters with no terminating zero.
    Buf[1 + 2 * I] = HexDigits[Bytes[I] >> 4];
    Buf[2 + 2 * I] = HexDigits[Bytes[I] & 0xF];
  }
  Out.append(Buf, sizeof Buf);
}

}  // namespace tapkit
