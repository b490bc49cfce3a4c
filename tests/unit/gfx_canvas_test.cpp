/*
 * Draws on small in-memory canvases and checks the outcome pixel by pixel, since exact edges,
 * clipping and colors are what matter here. Shape tests mostly set the two marker colors with
 * UsePenAndBrush, draw, and compare the text grid from Picture with a literal one; others read
 * single pixels or count them. A new canvas is expected to be white, and pixels, pen, brush and
 * pen position carry over between calls, so the order of draws within a test matters. Text tests
 * measure first and then look for ink relative to the measured cell, and the PNG tests encode a
 * canvas and decode it again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "gfx/Canvas.h"
#include "rtl/SysUtils.h"
#include "web/Font.h"

namespace tapkit {
namespace {

// TColor keeps red in its lowest byte, so 0x0000C0 is red here, not blue.
constexpr TColor kPen = 0x0000C0;    // dark red
constexpr TColor kBrush = 0x00C000;  // green

// Every pixel of the canvas, as one string per row: '.' white, 'P' pen,
// 'B' brush, '?' anything else.
std::string Picture(const TCanvas& C) {
  std::string S;
  for (int Y = 0; Y < C.Height(); ++Y) {
    for (int X = 0; X < C.Width(); ++X) {
      const TColor P = C.Pixel(X, Y);
      // A blended edge pixel matches none of the three colors and shows as '?', which is how the
      // shape and line tests notice anti-aliasing.
      S += P == clWhite ? '.' : P == kPen ? 'P' : P == kBrush ? 'B' : '?';
    }
    S += '\n';
  }
  return S;
}

// Sets colors only. Styles, modes and widths keep the canvas's own defaults, so a test that needs
// others sets them itself.
void UsePenAndBrush(TCanvas& C) {
  C.Pen().Color = kPen;
  C.Brush().Color = kBrush;
}

TEST(CanvasRectangle, CoversX1ToX2MinusOneWithOutlineAndFill) {
  TCanvas C(7, 6);
  UsePenAndBrush(C);
  // The right and bottom coordinates are exclusive: this covers columns 1 to 5 and rows 1 to 4.
  C.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(C),
            ".......\n"
            ".PPPPP.\n"
            ".PBBBP.\n"
            ".PBBBP.\n"
            ".PPPPP.\n"
            ".......\n");
}

TEST(CanvasRectangle, BrushAndPenStyles) {
  struct Case {
    TBrushStyle Brush;
    TPenStyle Pen;
    const char* Expected;
  } Cases[] = {
      {TBrushStyle::bsClear, TPenStyle::psSolid, "PPPP\nP..P\nPPPP\n"},
      {TBrushStyle::bsSolid, TPenStyle::psClear, "BBBB\nBBBB\nBBBB\n"},
      {TBrushStyle::bsClear, TPenStyle::psClear, "....\n....\n....\n"},
  };
  for (const Case& K : Cases) {
    TCanvas C(4, 3);
    UsePenAndBrush(C);
    C.Brush().Style = K.Brush;
    C.Pen().Style = K.Pen;
    C.Rectangle(0, 0, 4, 3);
    EXPECT_EQ(Picture(C), K.Expected);
  }
}

TEST(CanvasRectangle, WidePenGrowsInwardAndKeepsTheArea) {
  TCanvas C(8, 8);
  UsePenAndBrush(C);
  C.Pen().Width = 2;
  // The area is columns and rows 1 to 6. A pen 2 wide takes 1, 2, 5 and 6 on each axis, which
  // leaves a 2 by 2 fill at 3 and 4.
  C.Rectangle(1, 1, 7, 7);
  EXPECT_EQ(Picture(C),
            "........\n"
            ".PPPPPP.\n"
            ".PPPPPP.\n"
            ".PPBBPP.\n"
            ".PPBBPP.\n"
            ".PPPPPP.\n"
            ".PPPPPP.\n"
            "........\n");
}

TEST(CanvasRectangle, SwappedCornersDrawTheSameRectangle) {
  TCanvas A(6, 6), B(6, 6);
  UsePenAndBrush(A);
  UsePenAndBrush(B);
  A.Rectangle(1, 2, 5, 6);
  B.Rectangle(5, 6, 1, 2);
  EXPECT_EQ(Picture(A), Picture(B));
}

TEST(CanvasRectangle, DegenerateClippedAndHugeRectangles) {
  TCanvas C(5, 4);
  UsePenAndBrush(C);
  C.Rectangle(2, 0, 2, 4);  // no width
  C.Rectangle(0, 3, 5, 3);  // no height
  C.Rectangle(10, 10, 20, 20);
  C.Rectangle(-20, -20, -10, -10);
  EXPECT_EQ(Picture(C), ".....\n.....\n.....\n.....\n");

  // Covers columns -3 to 2 and rows 2 to 99. Only the top edge (row 2) and the right edge (column
  // 2) are visible, so row 3 reads BBP.
  C.Rectangle(-3, 2, 3, 100);  // its left and bottom edges lie off the surface
  EXPECT_EQ(Picture(C), ".....\n.....\nPPP..\nBBP..\n");

  // The width INT_MAX - INT_MIN does not fit in an int, so the extent must not be computed in
  // plain int. All four edges lie off the surface and only fill shows.
  C.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Picture(C), "BBBBB\nBBBBB\nBBBBB\nBBBBB\n");

  C.Rectangle(0, 0, 1, 1);  // a one-pixel rectangle is all outline
  EXPECT_EQ(C.Pixel(0, 0), kPen);
}

TEST(CanvasRectangle, NotPenInvertsTheOutlineOnly) {
  TCanvas C(4, 4);
  C.Brush().Color = 0x123456;
  C.FillRect(Rect(0, 0, 4, 4));
  C.Pen().Mode = TPenMode::pmNot;
  C.Pen().Color = kPen;
  C.Brush().Color = kBrush;
  C.Rectangle(0, 0, 4, 4);
  // pmNot ignores the pen color and flips every bit of what is there: 0x123456 becomes 0xFFFFFF -
  // 0x123456 = 0xEDCBA9. The interior is still filled normally.
  EXPECT_EQ(C.Pixel(0, 0), 0xEDCBA9);
  EXPECT_EQ(C.Pixel(3, 2), 0xEDCBA9);
  EXPECT_EQ(C.Pixel(1, 1), kBrush);

  // Drawn twice with a clear brush, an inverting outline leaves no trace.
  C.Brush().Style = TBrushStyle::bsClear;
  C.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(C.Pixel(0, 0), 0x123456);
  EXPECT_EQ(C.Pixel(3, 3), 0x123456);
}

TEST(CanvasRectangle, FillRectUsesTheBrushOnlyAndIgnoresEmptyRects) {
  TCanvas C(4, 3);
  UsePenAndBrush(C);
  C.FillRect(Rect(1, 0, 3, 2));
  C.FillRect(Rect(3, 2, 1, 0));
  EXPECT_EQ(Picture(C), ".BB.\n.BB.\n....\n");
}

TEST(CanvasShapes, EllipseAndRoundRectStayInTheirBoxWithoutAntiAliasing) {
  TCanvas C(60, 30);
  UsePenAndBrush(C);
  C.Ellipse(2, 3, 19, 26);
  C.RoundRect(21, 3, 38, 26, 10, 8);
  C.Pen().Width = 3;
  C.Ellipse(40, 3, 58, 15);
  const std::string P = Picture(C);
  EXPECT_EQ(P.find('?'), std::string::npos) << P;

  for (const TRect& Box : {Rect(2, 3, 19, 26), Rect(21, 3, 38, 26)}) {
    // For the first box this gives (10, 14), so the four edge checks hit the points where the
    // curve touches its box, and the two after them the first column and row outside it.
    const int MidX = (Box.Left + Box.Right) / 2, MidY = (Box.Top + Box.Bottom) / 2;
    EXPECT_EQ(C.Pixel(Box.Left, MidY), kPen);
    EXPECT_EQ(C.Pixel(Box.Right - 1, MidY), kPen);
    EXPECT_EQ(C.Pixel(MidX, Box.Top), kPen);
    EXPECT_EQ(C.Pixel(MidX, Box.Bottom - 1), kPen);
    EXPECT_EQ(C.Pixel(Box.Right, MidY), clWhite);
    EXPECT_EQ(C.Pixel(MidX, Box.Bottom), clWhite);
    EXPECT_EQ(C.Pixel(MidX, MidY), kBrush);
    EXPECT_EQ(C.Pixel(Box.Left, Box.Top), clWhite);  // rounded corner
  }
  // The ellipse must be its own mirror image. It spans columns 2 to 18 and rows 3 to 25, so column
  // 2 pairs with 18 and row 3 with 25.
  for (int Y = 3; Y < 26; ++Y)
    for (int X = 2; X < 19; ++X) {
      EXPECT_EQ(C.Pixel(X, Y), C.Pixel(2 + 18 - X, Y)) << X << "," << Y;
      EXPECT_EQ(C.Pixel(X, Y), C.Pixel(X, 3 + 25 - Y)) << X << "," << Y;
    }
  // The pen 3 wide grows inward here as well: rows 3 to 5 are outline at the top of the ellipse,
  // and row 6 is already fill.
  EXPECT_EQ(C.Pixel(49, 3), kPen);
  EXPECT_EQ(C.Pixel(49, 5), kPen);
  EXPECT_EQ(C.Pixel(49, 6), kBrush);
}

TEST(CanvasLines, LineExcludesItsEndPointAndMovesThePen) {
  TCanvas C(6, 3);
  C.Pen().Color = kPen;
  C.MoveTo(1, 1);
  C.LineTo(5, 1);
  EXPECT_EQ(Picture(C), "......\n.PPPP.\n......\n");
  EXPECT_EQ(C.PenPos(), (TPoint{5, 1}));
}

TEST(CanvasLines, DiagonalsAreSolidPixelsAndFarEndPointsAreClipped) {
  TCanvas C(8, 8);
  C.Pen().Color = kPen;
  // The distance between these end points overflows an int, yet the visible part must still hit
  // each (I, I) exactly.
  C.MoveTo(INT_MIN, INT_MIN);
  C.LineTo(INT_MAX, INT_MAX);
  C.MoveTo(0, 7);
  C.LineTo(8, 3);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(C.Pixel(I, I), kPen) << I;
  EXPECT_EQ(Picture(C).find('?'), std::string::npos);
  // Counts only pixels off the diagonal. The shallow line drops half a row per column and is at
  // height 4.5 in column 5; the count of 8 needs that rounded to 4, as (5, 5) would be on the
  // diagonal and leave 7.
  int Painted = 0;
  for (int X = 0; X < 8; ++X)
    for (int Y = 0; Y < 8; ++Y) Painted += C.Pixel(X, Y) == kPen && X != Y;
  EXPECT_EQ(Painted, 8);  // one pixel per column of the shallow line
}

TEST(CanvasLines, WideNotLineInvertsEachPixelOnce) {
  TCanvas C(10, 10);
  C.Pen().Mode = TPenMode::pmNot;
  C.Pen().Width = 3;
  C.MoveTo(1, 1);
  C.LineTo(8, 6);
  std::set<std::pair<int, int>> Black;
  for (int X = 0; X < 10; ++X)
    for (int Y = 0; Y < 10; ++Y) {
      const TColor P = C.Pixel(X, Y);
      EXPECT_TRUE(P == clWhite || P == clBlack) << X << "," << Y;
      if (P == clBlack) Black.insert({X, Y});
    }
  // The pen covers a 3 by 3 square around the start (1, 1). If such a square were inverted at
  // every step, (1, 1) would be flipped again by the one at (2, 2) and end up white.
  EXPECT_TRUE(Black.count({1, 1}) && Black.count({0, 0}) && Black.count({2, 2}));
  EXPECT_FALSE(Black.count({9, 0}));
}

TEST(CanvasPixels, TColorEncodingClippingAndSystemColors) {
  TCanvas C(3, 2);
  C.SetPixel(0, 0, 0x00332211);
  EXPECT_EQ(C.Pixel(0, 0), 0x00332211);
  // A system color is resolved when it is stored, so reading gives the RGB value and not the
  // constant.
  C.SetPixel(1, 0, clBtnFace);
  EXPECT_EQ(C.Pixel(1, 0), ColorToRGB(clBtnFace));
  // Writes outside the surface are dropped, while reads outside give clNone, which differs from
  // the white of an unpainted pixel.
  C.SetPixel(-1, 0, clBlack);
  C.SetPixel(3, 1, clBlack);
  EXPECT_EQ(C.Pixel(-1, 0), clNone);
  EXPECT_EQ(C.Pixel(3, 0), clNone);
  EXPECT_EQ(C.Pixel(0, 2), clNone);
  EXPECT_EQ(C.Pixel(2, 1), clWhite);
}

TEST(CanvasSize, EmptyAndNegativeSizesDrawNothingAndCannotBecomePNG) {
  for (auto [W, H] : {std::pair{0, 0}, std::pair{-5, 3}, std::pair{4, -1}}) {
    TCanvas C(W, H);
    EXPECT_EQ(C.Width(), std::max(W, 0));
    EXPECT_EQ(C.Height(), std::max(H, 0));
    C.Rectangle(0, 0, 10, 10);
    C.Ellipse(0, 0, 10, 10);
    C.LineTo(10, 10);
    C.TextOut(0, 0, "x");
    C.SetPixel(0, 0, clRed);
    EXPECT_EQ(C.Pixel(0, 0), clNone);
    EXPECT_THROW(C.PNGData(), Exception);
  }
  // Each side fits in an int but the product is 2^40 pixels, so the size has to be refused before
  // 32-bit arithmetic wraps.
  EXPECT_THROW(TCanvas(1 << 20, 1 << 20), Exception);
}

TEST(CanvasSize, DrawCopiesAnotherCanvasClipped) {
  TCanvas Src(3, 2), Dst(4, 4);
  Src.Brush().Color = kBrush;
  Src.FillRect(Rect(0, 0, 3, 2));
  Src.SetPixel(0, 0, kPen);
  // Source row 0, with the pen pixel, falls above the surface and source column 2 falls to its
  // right, so just two brush pixels of row 1 arrive.
  Dst.Draw(2, -1, Src);
  EXPECT_EQ(Picture(Dst), "..BB\n....\n....\n....\n");
  Dst.Draw(0, 2, Src);
  EXPECT_EQ(Picture(Dst), "..BB\n....\nPBB.\nBBB.\n");
  // The source must be read as it was before the call. Copying row by row from the top in place
  // would read the new row 2, "P...", and leave row 3 as "BP.." instead of "BPBB".
  Dst.Draw(1, 1, Dst);  // onto itself, overlapping
  EXPECT_EQ(Picture(Dst), "..BB\n...B\nP...\nBPBB\n");
}

// Each test gets a fresh canvas with these font settings, so font changes made in one test do not
// reach the next.
class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override {
    C.Font().Size = 14;
    C.Font().Color = kPen;
  }
  TCanvas C{200, 60};
};

TEST_F(CanvasText, WidthGrowsWithTextAndBoldIsWider) {
  const int One = C.TextWidth("M"), Word = C.TextWidth("Menu"), Longer = C.TextWidth("Menu items");
  EXPECT_GT(One, 5);
  EXPECT_LT(One, Word);
  EXPECT_LT(Word, Longer);
  EXPECT_EQ(C.TextWidth(""), 0);
  C.Font().Style = fsBold;
  EXPECT_GT(C.TextWidth("Menu items"), Longer);
}

TEST_F(CanvasText, HeightFollowsThePointSizeAt96Dpi) {
  const int H = C.TextHeight("Hg");
  // 14 points at 96 dpi are 14 * 96 / 72 = 18.7 pixels, hence at least 19. Doubling the size may
  // differ by one pixel through rounding.
  EXPECT_GE(H, 19);
  EXPECT_LE(H, 22);
  C.Font().Size = 28;
  EXPECT_NEAR(C.TextHeight("Hg"), 2 * H, 1);
}

TEST_F(CanvasText, UnknownFontNameFallsBackToDejaVuSans) {
  // Measured with the font's starting name, so the test relies on that name giving the same widths
  // as the fallback.
  const int Width = C.TextWidth("Fallback text");
  C.Font().Name = "No Such Font Family";
  EXPECT_EQ(C.TextWidth("Fallback text"), Width);
  C.Font().Name = "";
  EXPECT_EQ(C.TextWidth("Fallback text"), Width);
}

TEST_F(CanvasText, TextOutPaintsTheFontColorInsideTheTextCell) {
  const std::string Text = "Hello, Wörld";
  const int W = C.TextWidth(Text), H = C.TextHeight(Text);
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(10, 5, Text);
  int Inside = 0, Outside = 0;
  for (int Y = 0; Y < C.Height(); ++Y)
    for (int X = 0; X < C.Width(); ++X) {
      const bool In = X >= 10 && X < 10 + W && Y >= 5 && Y < 5 + H;
      // Inside, only pure font color counts; outside, anything not white does, so a faint blended
      // pixel beyond the cell fails too.
      if (In && C.Pixel(X, Y) == kPen) ++Inside;
      if (!In && C.Pixel(X, Y) != clWhite) ++Outside;
    }
  EXPECT_GT(Inside, 50);
  EXPECT_EQ(Outside, 0);
  EXPECT_EQ(C.PenPos(), (TPoint{10 + W, 5}));
}

TEST_F(CanvasText, SolidBrushFillsTheTextCell) {
  C.Brush().Color = kBrush;
  C.TextOut(3, 4, "ab");
  const int W = C.TextWidth("ab"), H = C.TextHeight("ab");
  EXPECT_EQ(C.Pixel(3, 4), kBrush);
  EXPECT_EQ(C.Pixel(3 + W - 1, 4 + H - 1), kBrush);
  EXPECT_EQ(C.Pixel(3 + W, 4), clWhite);
  EXPECT_EQ(C.Pixel(3, 4 + H), clWhite);
}

TEST_F(CanvasText, UnderlineAndStrikeOutDrawFullRowsInTheCell) {
  for (TFontStyles Style : {TFontStyles(fsUnderline), TFontStyles(fsStrikeOut)}) {
    TCanvas T(120, 40);
    // The whole font is copied first, because assigning it after the style would overwrite the
    // style.
    T.Font() = C.Font();
    T.Font().Style = Style;
    T.Brush().Style = TBrushStyle::bsClear;
    // The spaces break the row of underscores, so a row painted across the full width can only
    // come from the underline or strike-out itself.
    T.TextOut(2, 2, "_ _ _");
    const int W = T.TextWidth("_ _ _"), H = T.TextHeight("_ _ _");
    int FullRows = 0;
    for (int Y = 2; Y < 2 + H; ++Y) {
      bool Full = true;
      for (int X = 2; X < 2 + W; ++X) Full = Full && T.Pixel(X, Y) == kPen;
      FullRows += Full;
    }
    EXPECT_GE(FullRows, 1) << Style;
  }
}

TEST_F(CanvasText, InvalidUtf8IsReplacedAndLeavesTheCanvasUsable) {
  const int Plain = C.TextWidth("ab");
  // The literal is split because a hex escape takes every hex digit that follows, and "\xC3b"
  // would be a single escape. 0xC3 opens a two-byte sequence that 'b' does not continue.
  EXPECT_GT(C.TextWidth("a\xFF\xC3" "b"), Plain);
  // The three bytes encode U+D800 and must become one U+FFFD, not one for each byte.
  EXPECT_EQ(C.TextWidth("a\xED\xA0\x80" "b"), C.TextWidth("a\xEF\xBF\xBD" "b"));  // a lone surrogate
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(0, 0, "\xC0\xAF\xF8");
  C.TextOut(0, 30, "ok");
  bool Painted = false;
  for (int Y = 30; Y < 60; ++Y)
    for (int X = 0; X < 30; ++X) Painted = Painted || C.Pixel(X, Y) == kPen;
  EXPECT_TRUE(Painted);
}

// Needs four bytes from At on. The casts to uint8_t matter where char is signed: a byte of 0x80 or
// more would otherwise extend its sign into the higher bits.
uint32_t BigEndian32(const std::string& S, size_t At) {
  return uint32_t(uint8_t(S[At])) << 24 | uint32_t(uint8_t(S[At + 1])) << 16 | uint32_t(uint8_t(S[At + 2])) << 8 |
         uint8_t(S[At + 3]);
}

TEST(CanvasPNG, DataIsAPNGOfTheCanvasSizeAndReadsBackPixelForPixel) {
  TCanvas C(13, 7);
  C.SetPixel(12, 6, 0x00563412);
  C.Pen().Color = kPen;
  C.Rectangle(1, 1, 5, 5);
  const std::string Png = C.PNGData();
  // The 8-byte signature and the IHDR chunk (4 length, 4 type, 13 data, 4 checksum) make 33 bytes.
  // The type is therefore at 12, the width at 16 and the height at 20.
  ASSERT_GT(Png.size(), 33u);
  EXPECT_EQ(Png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  EXPECT_EQ(Png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(Png, 16), 13u);
  EXPECT_EQ(BigEndian32(Png, 20), 7u);

  const auto Back = TCanvas::FromPNGData(Png);
  ASSERT_EQ(Back->Width(), 13);
  ASSERT_EQ(Back->Height(), 7);
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 13; ++X) ASSERT_EQ(Back->Pixel(X, Y), C.Pixel(X, Y)) << X << "," << Y;
}

TEST(CanvasPNG, SaveWritesTheSameBytesAndFailuresRaise) {
  TCanvas C(5, 5);
  C.SetPixel(2, 2, clRed);
  const std::string Path = testing::TempDir() + "gfx_canvas_test.png";
  C.SaveToPNG(Path);
  // Binary mode keeps line-end translation from altering the bytes before they are compared.
  std::ifstream In(Path, std::ios::binary);
  const std::string Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Saved, C.PNGData());
  std::remove(Path.c_str());

  try {
    C.SaveToPNG("/nonexistent-dir/x.png");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("/nonexistent-dir/x.png"), std::string::npos) << E.Message();
  }
  EXPECT_THROW(TCanvas::FromPNGData("not a png"), Exception);
  // 40 bytes hold the complete signature and header but end inside the next chunk, so a valid
  // start alone must not be accepted.
  EXPECT_THROW(TCanvas::FromPNGData(C.PNGData().substr(0, 40)), Exception);
}

}  // namespace
}  // namespace tapkit
