// A drawing surface in device pixels, origin at the top left corner, with
// the old canvas rules: shapes are outlined with the pen and filled with the
// brush, right and bottom edges are exclusive, and nothing is anti-aliased
// except text. Every color goes through ColorToRGB, so system colors work.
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

// Width counts inward from a shape's edge, so that a shape covers the same
// pixels whatever the pen width; lines are Width pixels thick. A width below
// 1 draws as 1. pmNot inverts the pixels under the pen and ignores Color.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenMode Mode = TPenMode::pmCopy;
  TPenStyle Style = TPenStyle::psSolid;
};

class TCanvas {
 public:
  // A new surface filled with white; negative sizes count as 0. Raises
  // Exception when the surface cannot be had (too large, out of memory).
  TCanvas(int Width, int Height);
  // A canvas holding a decoded PNG image, transparency blended onto white.
  // Raises Exception when the data is no readable PNG.
  static std::unique_ptr<TCanvas> FromPNGData(std::string_view Data);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  int Width() const;
  int Height() const;

  TCanvasFont& Font() { return FFont; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  // Outline with the pen (unless psClear), fill the inside with the brush
  // (unless bsClear); the rectangle covers X1..X2-1 and Y1..Y2-1, swapped
  // corners are put in order. Without a pen the brush covers all of it.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills with the brush, no outline; a rectangle with Right <= Left or
  // Bottom <= Top is empty.
  void FillRect(const TRect& R);
  // Corners are quarter ellipses RX wide and RY high, as the old canvas has
  // them; the shape covers the same pixels as Rectangle would.
  void RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void MoveTo(int X, int Y);
  // A line to (X, Y), not including that last point.
  void LineTo(int X, int Y);
  TPoint PenPos() const { return FPenPos; }
  // UTF-8 text with its top left corner at (X, Y), baseline at Y + ascent;
  // the text cell (TextWidth by TextHeight) is filled with the brush unless
  // the brush style is bsClear. The pen moves to the end of the text.
  // Invalid UTF-8 shows as U+FFFD. A font name that is not installed falls
  // back to DejaVu Sans.
  void TextOut(int X, int Y, std::string_view Text);
  // The advance width and the font's ascent plus descent, in pixels.
  int TextWidth(std::string_view Text);
  int TextHeight(std::string_view Text);

  TColor Pixel(int X, int Y) const;  // clNone outside
  void SetPixel(int X, int Y, TColor Color);
  // Copies Source with its top left corner at (X, Y), clipped to this one.
  void Draw(int X, int Y, const TCanvas& Source);

  // Raise Exception when the file cannot be written, or for an empty canvas,
  // which PNG cannot hold.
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
