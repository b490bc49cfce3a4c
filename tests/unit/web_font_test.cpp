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
  for (const Case& C : std::vector<Case>{
           {"", clNone, 0, "font-weight: normal; font-style: normal; text-decoration: none;"},
           {"Helvetica", 0x222222, fsBold,
            "font-family: Helvetica; color: #222222; font-weight: bold; font-style: normal; text-decoration: none;"},
           {"Helvetica Neue", 0x0000FF, fsBold | fsItalic | fsUnderline | fsStrikeOut,
            "font-family: Helvetica Neue; color: #FF0000; font-weight: bold; font-style: italic; "
            "text-decoration: underline line-through;"},
           {"", clBlack, fsStrikeOut,
            "color: #000000; font-weight: normal; font-style: normal; text-decoration: line-through;"},
           {"Arial", clNone, fsItalic | fsUnderline,
            "font-family: Arial; font-weight: normal; font-style: italic; text-decoration: underline;"},
           {"", clWindowText, 0, "color: #000000; font-weight: normal; font-style: normal; text-decoration: none;"},
       }) {
    TIWFont F;
    F.SetFontName(C.Name);
    F.SetColor(C.Color);
    F.SetStyle(C.Style);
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
  EXPECT_EQ(Plain.FontToStringStyle(nullptr, &Default),
            "font-family: Georgia; color: #00FF00; font-weight: normal; font-style: normal; text-decoration: none;");
  Plain.SetFontName("Arial");
  Plain.SetColor(0xFF0000);
  EXPECT_EQ(Plain.FontToStringStyle(nullptr, &Default),
            "font-family: Arial; color: #0000FF; font-weight: normal; font-style: normal; text-decoration: none;");
}

TEST(IWFont, PublishesItsPropertiesWithDefaults) {
  const auto& Props = TIWFont::StaticClass().Properties();
  std::vector<std::string> Names;
  for (const auto* P : Props) Names.push_back(P->Name);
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
  EXPECT_EQ(Source.FontName(), "Helvetica");
}
