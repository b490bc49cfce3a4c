/*
 * Checks how a TIWFont becomes inline CSS and how it describes and copies its own properties. The
 * rendering tests set fields through the setters and compare the whole string from
 * FontToStringStyle, so order, spacing and the closing semicolon all count. A second font can be
 * passed in to fill gaps, and AppendFamily is tried on its own. The remaining tests go through
 * StaticClass, whose property list gives names, kinds and default checks, and through Assign.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/Font.h"

using namespace tapkit;

TEST(IWFont, FontToStringStyleWritesEachDeclaration) {
  struct Case {
    const char* Name;
    TIWColor Color;
    TFontStyles Style;
    const char* Css;
  };
  // Colors hold red in the lowest byte, so 0x0000FF comes out as #FF0000. With clNone or an empty
  // name the declaration is left out, while weight, style and decoration are written in each case,
  // even as normal or none.
  for (const Case& C : std::vector<Case>{
           {"", clNone, 0, "font-weight: normal; font-style: normal; text-decoration: none;"},
           {"Helvetica", 0x222222, fsBold,
            "font-family: Helvetica, sans-serif; color: #222222; font-weight: bold; font-style: normal; text-decoration: none;"},
           {"Helvetica Neue", 0x0000FF, fsBold | fsItalic | fsUnderline | fsStrikeOut,
            "font-family: Helvetica Neue, sans-serif; color: #FF0000; font-weight: bold; font-style: italic; "
            "text-decoration: underline line-through;"},
           {"", clBlack, fsStrikeOut,
            "color: #000000; font-weight: normal; font-style: normal; text-decoration: line-through;"},
           {"Arial", clNone, fsItalic | fsUnderline,
            "font-family: Arial, sans-serif; font-weight: normal; font-style: italic; text-decoration: underline;"},
           {"", clWindowText, 0, "color: #000000; font-weight: normal; font-style: normal; text-decoration: none;"},
       }) {
    TIWFont F;
    F.SetFontName(C.Name);
    F.SetColor(C.Color);
    F.SetStyle(C.Style);
    // No expected string holds a size, so this shows that FontToStringStyle leaves Size out.
    F.SetSize(31);
    EXPECT_EQ(F.FontToStringStyle(nullptr), C.Css) << C.Css;
  }
}

TEST(IWFont, DefaultLendsNameAndColorOnly) {
  TIWFont Default;
  Default.SetFontName("Georgia");
  Default.SetColor(0x00FF00);
  Default.SetStyle(fsBold);

  TIWFont Plain;
  // The bold of Default does not come through: weight stays normal, because style is taken from
  // the font itself.
  EXPECT_EQ(Plain.FontToStringStyle(nullptr, &Default),
            "font-family: Georgia, serif; color: #00FF00; font-weight: normal; font-style: normal; text-decoration: none;");
  // Once the font has a name and color of its own, those of Default no longer show; 0xFF0000 is
  // blue here and gives #0000FF.
  Plain.SetFontName("Arial");
  Plain.SetColor(0xFF0000);
  EXPECT_EQ(Plain.FontToStringStyle(nullptr, &Default),
            "font-family: Arial, sans-serif; color: #0000FF; font-weight: normal; font-style: normal; text-decoration: none;");
}

// A face the browser lacks falls back to a family of its kind, not to the
// browser's default; a list that names a generic family is left as it is.
TEST(IWFont, FamilyEndsInAGenericFamily) {
  for (const auto& [Name, Family] : std::vector<std::pair<std::string, std::string>>{
           {"Helvetica", "Helvetica, sans-serif"},
           {"Arial, sans-serif", "Arial, sans-serif"},
           {"\"Lucida Grande\", Serif", "\"Lucida Grande\", Serif"},
           {"Georgia", "Georgia, serif"},
           {"Times New Roman", "Times New Roman, serif"},
           {"DejaVu Sans", "DejaVu Sans, sans-serif"},
           {"PT Sans Serif", "PT Sans Serif, sans-serif"},
           {"Courier New", "Courier New, monospace"},
           {"Menlo, monospace", "Menlo, monospace"},
           {"inherit", "inherit"},
       }) {
    std::string Out;
    // Out starts empty, so the result is just the family. "PT Sans Serif" still gets a generic
    // family, since those words are part of a face name, and "inherit" stays alone.
    TIWFont::AppendFamily(Out, Name);
    EXPECT_EQ(Out, Family) << Name;
  }
}

TEST(IWFont, PublishesItsPropertiesWithDefaults) {
  const auto& Props = TIWFont::StaticClass().Properties();
  std::vector<std::string> Names;
  for (const auto* P : Props) Names.push_back(P->Name);
  // The order is compared too, so a property added or moved changes this list.
  EXPECT_EQ(Names, (std::vector<std::string>{"Color", "FontName", "Size", "Style", "CSSStyle"}));
  EXPECT_EQ(TIWFont::StaticClass().Name(), "TIWFont");

  TIWFont F;
  for (const auto* P : Props) EXPECT_TRUE(P->IsDefault(F)) << P->Name;
  const TPropInfo* Style = TIWFont::StaticClass().FindProperty("Style");
  ASSERT_NE(Style, nullptr);
  EXPECT_EQ(Style->Kind, TPropKind::Set);
  EXPECT_EQ(Style->Names, (std::vector<std::string>{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  EXPECT_EQ(TIWFont::StaticClass().FindProperty("Color")->Kind, TPropKind::Color);
}

TEST(IWFont, AssignCopiesEveryPublishedProperty) {
  TIWFont Source;
  Source.SetFontName("Helvetica");
  Source.SetSize(17);
  Source.SetColor(0x123456);
  Source.SetStyle(fsItalic | fsStrikeOut);
  Source.SetCSSStyle("caption");

  TIWFont Dest;
  Dest.Assign(Source);
  EXPECT_EQ(Dest.FontName(), "Helvetica");
  EXPECT_EQ(Dest.Size(), 17);
  EXPECT_EQ(Dest.Color(), 0x123456);
  EXPECT_EQ(Dest.Style(), fsItalic | fsStrikeOut);
  EXPECT_EQ(Dest.CSSStyle(), "caption");
  // The source must keep its values, so Assign copies and does not move.
  EXPECT_EQ(Source.FontName(), "Helvetica");
}
