// A drawing surface in device pixels, origin at the top left corner, with
// the old canvas rules: shapes are outlined with the pen and filled with the
// brush, right and bottom edges are exclusive, and nothing is anti-aliased
// except text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "../rtl/Types.h"
#include "../web/Colors.h"

namespace tapkit {

enum TFontStyle : unsigned;
using TFontStyles = unsigned;

enum class TBrushStyle { bsSolid, bsClear };
enum class TPenMode { pmCopy, pmNot };
enum class TPenStyle { psSolid, psClear };

// Canvas font: Size in points at 96 pixels per inch, as the designer has it.
struct TCanvasFont {
  std::string Name = "DejaVu Sans";
  int Size = 8;
  TColor Color = clBlack;
  TFontStyles Style = 0;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenMode Mode = TPenMode::pmCopy;
  TPenStyle Style = TPenStyle::psSolid;
};

class TCanvas {
 public:
  // A new surface filled with white.
  TCanvas(int Width, int Height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  int Width() const;
  int Height() const;

  TCanvasFont& Font() { return FFont; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  // Outline with the pen (unless psClear), fill the inside with the brush
  // (unless bsClear); the rectangle covers X1..X2-1 and Y1..Y2-1.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills with the brush, no outline.
  void FillRect(const TRect& R);
  void RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void MoveTo(int X, int Y);
  // A line to (X, Y), not including that last point.
  void LineTo(int X, int Y);
  // Text with its top left corner at (X, Y); the background is filled with
  // the brush unless the brush style is bsClear.
  void TextOut(int X, int Y, std::string_view Text);
  int TextWidth(std::string_view Text);
  int TextHeight(std::string_view Text);

  TColor Pixel(int X, int Y) const;  // clNone outside
  void SetPixel(int X, int Y, TColor Color);

  // Raises Exception when the file cannot be written.
  void SaveToPNG(const std::string& FileName) const;
  std::string PNGData() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TCanvasFont FFont;
  TBrush FBrush;
  TPen FPen;
  TPoint FPenPos;
};

}  // namespace tapkit
