/*
 * Checks the conversions between colour names, numbers and CSS text, for both the web names
 * (clWeb...) and the plain ones. A colour number keeps red in its lowest byte and blue in its
 * third, so 0x0000FF is red and is written to CSS as "#FF0000". The tests share no state and call
 * the conversion functions directly, mostly over tables of inputs and expected results. Where a
 * function hands out names through a callback, Collect turns them into a vector, so that their
 * order can be checked as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "web/Colors.h"

using namespace tapkit;

namespace {

// Folds only the letters A to Z, so the result does not depend on the locale.
std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}

// The names are stored in the order the getter reports them, which is what lets callers compare
// them by index.
std::vector<std::string> Collect(void (*Get)(const std::function<void(const std::string&)>&)) {
  std::vector<std::string> Names;
  Get([&](const std::string& S) { Names.push_back(S); });
  return Names;
}

}  // namespace

TEST(WebColorTable, Has143DistinctNamesWithTheirValues) {
  // An ASSERT, because the fixed indexes further down make sense only with this exact count.
  ASSERT_EQ(IWWebColorCount(), 143);
  std::set<std::string> LowerNames;
  for (int I = 0; I < IWWebColorCount(); ++I) {
    std::string Name(IWWebColor(I).Name);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Name.rfind("clWeb", 0), 0u) << Name;
    // Web colours use the three colour bytes only. A bit in the top byte would mix them up with
    // system colours or clNone.
    EXPECT_EQ(IWWebColor(I).Value & ~0xFFFFFF, 0) << Name;
    // Names go in folded because look-ups ignore case: two names differing only in case would
    // count as one here and fail the size check.
    LowerNames.insert(Lower(Name));
  }
  EXPECT_EQ(LowerNames.size(), 143u);

  EXPECT_EQ(IWWebColor(0).Name, "clWebAliceBlue");
  // Entries 0 to 139 form the alphabetical part. The last three, 140 to 142, follow it out of
  // order.
  EXPECT_EQ(IWWebColor(139).Name, "clWebYellowGreen");
  EXPECT_EQ(IWWebColor(140).Name, "clWebRebeccaPurple");
  EXPECT_EQ(IWWebColor(142).Name, "clWebDarkSlateGrey");
  EXPECT_THROW(IWWebColor(143), EListError);
  EXPECT_THROW(IWWebColor(-1), EListError);

  struct Case {
    const char* Name;
    TIWColor Value;
  };
  // Values are written blue, green, red: clWebGoldenRod, 0x0020A5DA, has red DA, green A5 and blue
  // 20.
  for (const Case& C : std::vector<Case>{{"clWebAliceBlue", 0x00FFF8F0},
                                         {"clWebRed", 0x000000FF},
                                         {"clWebNavy", 0x00800000},
                                         {"clWebGray", 0x00808080},
                                         {"clWebGreen", 0x00008000},
                                         {"clWebLightGray", 0x00D3D3D3},
                                         {"clWebGoldenRod", 0x0020A5DA},
                                         {"clWebCornflowerBlue", 0x00ED9564},
                                         {"clWebYellowGreen", 0x0032CD9A},
                                         {"clWebRebeccaPurple", 0x00993366},
                                         {"clWebDarkGrey", 0x00A9A9A9}}) {
    // No web colour is -1, so a look-up that returned true without setting the value would be
    // noticed.
    TIWColor V = -1;
    EXPECT_TRUE(IdentToIWColor(C.Name, V)) << C.Name;
    EXPECT_EQ(V, C.Value) << C.Name;
  }
}

TEST(WebColorTable, ClassicNamesAreInAlphabeticalOrder) {
  // Stops before entry 140, since clWebRebeccaPurple there sorts before clWebYellowGreen at 139.
  for (int I = 1; I < 140; ++I)
    EXPECT_LT(Lower(IWWebColor(I - 1).Name), Lower(IWWebColor(I).Name)) << I;
}

TEST(WebColorNames, ValuesListTheTableInOrder) {
  auto Names = Collect(GetIWColorValues);
  ASSERT_EQ(Names.size(), 143u);
  for (int I = 0; I < 143; ++I) EXPECT_EQ(Names[I], IWWebColor(I).Name);
}

TEST(WebColorNames, NameLookupsAreCaseInsensitiveAndTakePlainNames) {
  TIWColor V = 0;
  EXPECT_TRUE(IdentToIWColor("CLWEBALICEBLUE", V));
  EXPECT_EQ(V, 0x00FFF8F0);
  EXPECT_TRUE(IdentToIWColor("clbtnface", V));
  EXPECT_EQ(V, clBtnFace);
  EXPECT_TRUE(IdentToIWColor("clNone", V));
  EXPECT_EQ(V, clNone);
  // A failed look-up must leave the caller's variable alone, so 42 has to survive all three calls.
  V = 42;
  EXPECT_FALSE(IdentToIWColor("clWebNoSuchColor", V));
  EXPECT_FALSE(IdentToIWColor("", V));
  // Identifier look-ups take names only; number text is handled by StringToIWColor.
  EXPECT_FALSE(IdentToIWColor("$00FF0000", V));
  EXPECT_EQ(V, 42);
}

TEST(WebColorNames, ToStringPrefersWebThenPlainThenNumber) {
  EXPECT_EQ(IWColorToString(0x0000FF), "clWebRed");
  EXPECT_EQ(IWColorToString(0xFFFF00), "clWebAqua");  // Aqua comes before Cyan
  // clWebDarkGrey has this value too; the spelling that comes first in the table is returned.
  EXPECT_EQ(IWColorToString(0xA9A9A9), "clWebDarkGray");
  EXPECT_EQ(IWColorToString(clNone), "clNone");
  EXPECT_EQ(IWColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(IWColorToString(clMoneyGreen), "clMoneyGreen");
  EXPECT_EQ(IWColorToString(0x123456), "$00123456");
  // This system colour has no name, so it falls through to eight hex digits: FF in the top byte
  // marks the system range and 25 is 0x19.
  EXPECT_EQ(IWColorToString(SystemColor(25)), "$FF000019");
}

TEST(WebColorNames, EveryWebNameRoundTripsToItsValue) {
  for (int I = 0; I < IWWebColorCount(); ++I) {
    const auto& E = IWWebColor(I);
    EXPECT_EQ(StringToIWColor(E.Name), E.Value) << E.Name;
    // Compares values and not names, because names that share a value do not come back as
    // themselves: clWebCyan returns as clWebAqua.
    EXPECT_EQ(StringToIWColor(IWColorToString(E.Value)), E.Value) << E.Name;
  }
}

TEST(ColorStrings, NumbersAndErrors) {
  struct Case {
    const char* Text;
    TColor Value;
  };
  // Numbers are read as signed 32-bit values, so -16777201 and $FF00000F are the same colour:
  // -16777216 is 0xFF000000, and adding 15 gives 0xFF00000F.
  for (const Case& C : std::vector<Case>{{"255", 0xFF},
                                         {"+16", 16},
                                         {"-16777201", clBtnFace},
                                         {"$00FF8000", 0xFF8000},
                                         {"$ff", 0xFF},
                                         {"0x1FFFFFFF", clNone},
                                         {"$FF00000F", clBtnFace},
                                         {"clWebTeal", 0x808000},
                                         {"clTeal", clTeal}}) {
    EXPECT_EQ(StringToIWColor(C.Text), C.Value) << C.Text;
  }
  EXPECT_EQ(StringToColor("$00FF8000"), 0xFF8000);
  EXPECT_EQ(StringToColor("clwindow"), clWindow);

  // The whole text must be a number or a known name: blanks are not trimmed, "12a" is not read as
  // 12, nine hex digits or an oversized decimal do not wrap, and the CSS form is output only.
  for (const char* Bad : {"", "clWebNoSuch", "red", "$", "0x", "$123456789", "$12G4", "12a", " 12", "12 ", "+-1",
                          "+", "-", "99999999999", "#FF0000"}) {
    EXPECT_THROW(StringToIWColor(Bad), EConvertError) << '"' << Bad << '"';
    EXPECT_THROW(StringToColor(Bad), EConvertError) << '"' << Bad << '"';
  }
  // Web names belong to the web look-ups only.
  EXPECT_THROW(StringToColor("clWebRed"), EConvertError);
}

TEST(PlainColorNames, ListRoundTripsAndStartsWithThePlainColors) {
  auto Names = Collect(GetColorValues);
  ASSERT_EQ(Names.size(), 52u);
  EXPECT_EQ(Names.front(), "clBlack");
  EXPECT_EQ(Names[20], "clNone");
  EXPECT_EQ(Names[21], "clDefault");
  EXPECT_EQ(Names[22], "clActiveBorder");
  EXPECT_EQ(Names.back(), "clWindowText");
  // Plain colours all have different values, so unlike the web names each one must come back from
  // its value as the very same name.
  std::set<TColor> Values;
  for (const auto& N : Names) {
    TColor C = 0;
    ASSERT_TRUE(IdentToColor(N, C)) << N;
    Values.insert(C);
    std::string Back;
    ASSERT_TRUE(ColorToIdent(C, Back)) << N;
    EXPECT_EQ(Back, N);
    EXPECT_EQ(ColorToString(C), N);
  }
  EXPECT_EQ(Values.size(), Names.size());

  TColor C = 0;
  EXPECT_TRUE(IdentToColor("CL3DLIGHT", C));
  EXPECT_EQ(C, cl3DLight);
  // As with the other direction, a failed look-up does not touch the output.
  std::string Ident = "kept";
  EXPECT_FALSE(ColorToIdent(0x123456, Ident));
  EXPECT_EQ(Ident, "kept");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
}

TEST(ColorToRGB, ResolvesSystemAndSpecialColors) {
  struct Case {
    TColor In, Out;
  };
  // System colours resolve to fixed RGB values. Those without an entry, along with clNone and
  // clDefault, give 0 instead of an error, and an ordinary colour just loses its top byte:
  // 0x05123456 becomes 0x123456.
  for (const Case& C : std::vector<Case>{{clBtnFace, 0xF0F0F0},
                                         {clWindow, 0xFFFFFF},
                                         {clWindowText, 0x000000},
                                         {clHighlight, 0xFF9933},
                                         {clHighlightText, 0xFFFFFF},
                                         {clBtnShadow, 0xA0A0A0},
                                         {clInfoBk, 0xE1FFFF},
                                         {clActiveCaption, 0xD1B499},
                                         {SystemColor(25), 0},
                                         {SystemColor(200), 0},
                                         {clNone, 0},
                                         {clDefault, 0},
                                         {0x00123456, 0x123456},
                                         {0x05123456, 0x123456}}) {
    EXPECT_EQ(ColorToRGB(C.In), C.Out) << std::hex << C.In;
  }
}

TEST(ColorToRGBString, WritesCssText) {
  struct Case {
    TIWColor In;
    const char* Out;
  };
  // The lowest byte is written first, so 0x00123456 becomes "#563412". System colours are resolved
  // before that (clHighlight is 0xFF9933, hence "#3399FF"), while clNone becomes "transparent" and
  // not the black that ColorToRGB gives.
  for (const Case& C : std::vector<Case>{{0x0000FF, "#FF0000"},
                                         {0x00FFF8F0, "#F0F8FF"},
                                         {0x00123456, "#563412"},
                                         {clBlack, "#000000"},
                                         {clWhite, "#FFFFFF"},
                                         {clNone, "transparent"},
                                         {clHighlight, "#3399FF"},
                                         {clBtnFace, "#F0F0F0"}}) {
    EXPECT_EQ(ColorToRGBString(C.In), C.Out);
  }
  std::string Out = "color: ";
  // Appending keeps what the string already holds and adds no separator, so two calls run
  // together.
  AppendColorToRGBString(Out, 0x0000FF);
  AppendColorToRGBString(Out, clNone);
  EXPECT_EQ(Out, "color: #FF0000transparent");
}
