/*
 * Draws shapes, lines, text and images into a 32-bit pixel buffer that belongs to a cairo image
 * surface. Shapes, lines, single pixels and canvas copies are clipped and written straight into
 * that buffer through TImpl, while glyphs and PNG data go through cairo. As both sides share the
 * pixels, cairo drawing is bracketed by BeginCairo and EndCairo. Pen, brush and font are plain
 * state, read afresh by each drawing call, and the pen position links MoveTo, LineTo and TextOut.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../rtl/SysUtils.h"
#include "../web/Font.h"

namespace tapkit {

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

// RGB24 keeps 0x00RRGGBB in a native 32-bit word; TColor is 0x00BBGGRR.
uint32_t ToPixel(TColor Color) {
  // After ColorToRGB the outer two bytes change places and green stays: 0x00112233 becomes
  // 0x00332211.
  const uint32_t C = static_cast<uint32_t>(ColorToRGB(Color));
  return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

// The same swap backwards. The masks drop the top byte, which RGB24 leaves unused.
TColor FromPixel(uint32_t P) {
  return static_cast<TColor>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

// Compares byte by byte without regard to case. The casts matter, because tolower is undefined for
// negative char values. A face may have no family name, hence the null check.
bool SameFamily(const char* A, const std::string& B) {
  if (A == nullptr || std::strlen(A) != B.size()) return false;
  for (size_t I = 0; I < B.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// Fontconfig always answers with some font, so a family counts as installed
// only when the face it picks carries that family name.
std::string ResolveFamily(const std::string& Name) {
  // Canvases on different threads share the cache, so the lock is held over the lookup and the
  // font probe alike. Misses are stored as well: a name that fell back once keeps the fallback for
  // the life of the process.
  static std::mutex Lock;
  static std::map<std::string, std::string> Cache;
  if (Name.empty()) return kFallbackFamily;
  std::lock_guard<std::mutex> Guard(Lock);
  if (auto It = Cache.find(Name); It != Cache.end()) return It->second;

  std::string Result = kFallbackFamily;
  cairo_font_face_t* Face = cairo_toy_font_face_create(Name.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Only the family name is read from this font, so its scale does not matter and identity
  // matrices will do.
  cairo_matrix_t Identity;
  cairo_matrix_init_identity(&Identity);
  cairo_font_options_t* Options = cairo_font_options_create();
  cairo_scaled_font_t* Scaled = cairo_scaled_font_create(Face, &Identity, &Identity, Options);
  if (cairo_scaled_font_status(Scaled) == CAIRO_STATUS_SUCCESS &&
      cairo_scaled_font_get_type(Scaled) == CAIRO_FONT_TYPE_FT) {
    // The name belongs to the FreeType face, so it is compared before the face is unlocked. Each
    // successful lock needs its unlock.
    if (FT_Face Ft = cairo_ft_scaled_font_lock_face(Scaled)) {
      if (SameFamily(Ft->family_name, Name)) Result = Name;
      cairo_ft_scaled_font_unlock_face(Scaled);
    }
  }
  cairo_scaled_font_destroy(Scaled);
  cairo_font_options_destroy(Options);
  cairo_font_face_destroy(Face);
  Cache.emplace(Name, Result);
  return Result;
}

// Cairo puts a context into a permanent error state on invalid UTF-8, so
// bad sequences become U+FFFD before any text reaches it.
std::string ValidUTF8(std::string_view S) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string Out;
  Out.reserve(S.size());
  size_t I = 0;
  while (I < S.size()) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x80) {
      Out += static_cast<char>(C);
      ++I;
      continue;
    }
    // Len stays 0 for a stray continuation byte or a lead byte from 0xF8 up. Min is the smallest
    // code that needs the given length, which exposes overlong forms: C0 80 decodes to 0, below
    // 0x80.
    int Len = 0;
    uint32_t Code = 0, Min = 0;
    if ((C & 0xE0) == 0xC0) {
      Len = 2, Code = C & 0x1F, Min = 0x80;
    } else if ((C & 0xF0) == 0xE0) {
      Len = 3, Code = C & 0x0F, Min = 0x800;
    } else if ((C & 0xF8) == 0xF0) {
      Len = 4, Code = C & 0x07, Min = 0x10000;
    }
    // Got counts the bytes used up, stopping before the first one that is no continuation. That
    // byte is then looked at afresh, so E2 82 41 gives one U+FFFD followed by "A".
    int Got = 1;
    while (Len > 0 && Got < Len && I + Got < S.size() &&
           (static_cast<unsigned char>(S[I + Got]) & 0xC0) == 0x80) {
      Code = (Code << 6) | (static_cast<unsigned char>(S[I + Got]) & 0x3F);
      ++Got;
    }
    // Besides broken and overlong sequences, this refuses surrogates and codes above U+10FFFF,
    // which UTF-8 does not allow.
    if (Len > 0 && Got == Len && Code >= Min && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF)) {
      Out.append(S.substr(I, Len));
    } else {
      Out += kReplacement;
    }
    I += Got;
  }
  return Out;
}

// The results of SelectFont that layout needs, in pixels. They are copies, so they stay valid
// after the cairo context is destroyed.
struct TFontSetup {
  double PixelSize = 0;
  cairo_font_extents_t Extents{};
};

// Size in points at 96 dpi, rounded to whole pixels as the old canvas does.
double PixelSizeOf(const TCanvasFont& Font) {
  // Widened first, because the absolute value of the smallest int does not fit an int. Negative
  // sizes count by their magnitude.
  const int64_t Points = std::llabs(static_cast<int64_t>(Font.Size));
  // Adding 36, half of 72, rounds to nearest: size 8 gives (768 + 36) / 72 = 11 pixels.
  return static_cast<double>((Points * 96 + 36) / 72);
}

// Face, options and size must all be set before the extents are read, since the extents depend on
// them. TextOut runs this on both of its contexts, so that measuring and drawing agree.
TFontSetup SelectFont(cairo_t* Cr, const TCanvasFont& Font) {
  const std::string Family = ResolveFamily(Font.Name);
  cairo_select_font_face(Cr, Family.c_str(), (Font.Style & fsItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         (Font.Style & fsBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* Options = cairo_font_options_create();
  cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
  // Hinted metrics round ascent and descent up each, which makes the cell a
  // pixel taller than the font's design asks for.
  cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(Cr, Options);
  cairo_font_options_destroy(Options);
  TFontSetup Setup;
  Setup.PixelSize = PixelSizeOf(Font);
  cairo_set_font_size(Cr, Setup.PixelSize);
  cairo_font_extents(Cr, &Setup.Extents);
  return Setup;
}

// Clamping before the conversion keeps the result inside an int; infinities and NaN become 0.
int RoundPixels(double V) {
  if (!std::isfinite(V)) return 0;
  return static_cast<int>(std::lround(std::clamp(V, -1e9, 1e9)));
}

// Ascent and descent are rounded each, so that the baseline sits on a whole
// pixel row inside the cell.
int CellHeight(const TFontSetup& Setup) {
  return RoundPixels(Setup.Extents.ascent) + RoundPixels(Setup.Extents.descent);
}

// Write callback for cairo's PNG encoder; Closure is the string that PNGData collects the chunks
// in.
cairo_status_t AppendToString(void* Closure, const unsigned char* Data, unsigned int Length) {
  static_cast<std::string*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
  return CAIRO_STATUS_SUCCESS;
}

// A read position within bytes owned by the caller, which must outlive the decoding.
struct TPNGReader {
  std::string_view Data;
  size_t Pos = 0;
};

cairo_status_t ReadFromView(void* Closure, unsigned char* Data, unsigned int Length) {
  auto* Reader = static_cast<TPNGReader*>(Closure);
  // Pos never passes the end, so the subtraction cannot wrap. Cairo wants exactly Length bytes, so
  // a short rest is an error and nothing is copied.
  if (Reader->Data.size() - Reader->Pos < Length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Data, Reader->Data.data() + Reader->Pos, Length);
  Reader->Pos += Length;
  return CAIRO_STATUS_SUCCESS;
}

// A horizontal run [X0, X1) of one row.
struct TSpan {
  int64_t X0 = 0, X1 = 0;
  bool Empty() const { return X1 <= X0; }
};

// A rectangle [L, R) x [T, B) whose corners are quarter ellipses with radii
// RX and RY (0 for square corners); pixels belong to it by their centres.
struct TShape {
  int64_t L, T, R, B;
  double RX, RY;

  TSpan Row(int64_t Y) const {
    // A default TSpan is [0, 0), which counts as empty.
    if (Y < T || Y >= B || R <= L) return {};
    if (RX <= 0 || RY <= 0) return {L, R};
    // Dy is how far the row's centre reaches into the upper or lower corner band; it stays 0 in
    // the straight part between them.
    const double Yc = static_cast<double>(Y) + 0.5;
    double Dy = 0;
    if (Yc < T + RY)
      Dy = T + RY - Yc;
    else if (Yc > B - RY)
      Dy = Yc - (B - RY);
    const double Q = Dy / RY;
    // The ellipse equation gives how far the edge moves inward on this row; the test on Q keeps
    // the square root's argument from going negative. For a 4 x 4 circle at the origin, row 0 has
    // Dy 1.5, Q 0.75 and an inset of about 0.68, giving the span [1, 3), while row 1 gives [0, 4).
    const double Inset = Q >= 1 ? RX : RX * (1 - std::sqrt(1 - Q * Q));
    // The first pixel whose centre, at X + 0.5, is not left of the curved edge; the next line
    // finds the last such pixel on the right and adds 1 for the exclusive end.
    const auto X0 = static_cast<int64_t>(std::ceil(L + Inset - 0.5));
    const auto X1 = static_cast<int64_t>(std::floor(R - Inset - 0.5)) + 1;
    return {X0, X1};
  }
};

// A pen made ready for painting: the width is at least 1 and the color is already in the surface's
// format.
struct TStroke {
  bool Visible;
  int64_t Width;
  uint32_t Pixel;
  bool Invert;
};

TStroke StrokeOf(const TPen& Pen) {
  return {Pen.Style != TPenStyle::psClear, std::max<int64_t>(Pen.Width, 1), ToPixel(Pen.Color),
          Pen.Mode == TPenMode::pmNot};
}

}  // namespace

// Owns the surface. Data points into the surface's own memory, so it lives exactly as long as
// Surface does.
struct TCanvas::TImpl {
  cairo_surface_t* Surface = nullptr;
  int W = 0, H = 0;
  uint32_t* Data = nullptr;
  int Stride = 0;  // in pixels

  ~TImpl() {
    if (Surface) cairo_surface_destroy(Surface);
  }

  // Takes over the caller's reference to S, which the destructor gives back. Cairo reports the
  // stride in bytes, and it may exceed the width because rows are aligned.
  void Attach(cairo_surface_t* S) {
    Surface = S;
    W = cairo_image_surface_get_width(S);
    H = cairo_image_surface_get_height(S);
    Data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S));
    Stride = cairo_image_surface_get_stride(S) / 4;
  }

  // Does no bounds check; callers clip first.
  uint32_t* At(int64_t X, int64_t Y) { return Data + Y * Stride + X; }

  // Clips to the surface, so callers may pass spans that lie partly or wholly outside. Inverting
  // flips the three color bytes and leaves the top one, so doing it twice restores the pixel.
  void PaintSpan(int64_t Y, TSpan S, uint32_t Pixel, bool Invert) {
    if (Y < 0 || Y >= H) return;
    const int64_t X0 = std::max<int64_t>(S.X0, 0), X1 = std::min<int64_t>(S.X1, W);
    if (X1 <= X0) return;
    uint32_t* P = At(X0, Y);
    if (Invert) {
      for (int64_t X = X0; X < X1; ++X, ++P) *P ^= 0x00FFFFFF;
    } else {
      std::fill(P, P + (X1 - X0), Pixel);
    }
  }

  void PaintPoint(int64_t X, int64_t Y, uint32_t Pixel, bool Invert) {
    if (X < 0 || Y < 0 || X >= W || Y >= H) return;
    uint32_t* P = At(X, Y);
    *P = Invert ? (*P ^ 0x00FFFFFF) : Pixel;
  }

  // Shared by Rectangle, RoundRect and Ellipse: each row of the outer shape
  // is split into the pen's ring and the brush's inside.
  void DrawShape(const TShape& Outer, const TPen& Pen, const TBrush& Brush) {
    const TStroke Stroke = StrokeOf(Pen);
    const bool Fill = Brush.Style != TBrushStyle::bsClear;
    const uint32_t BrushPixel = ToPixel(Brush.Color);
    // A hidden pen takes no room, so the brush gets the whole shape.
    const int64_t Wd = Stroke.Visible ? Stroke.Width : 0;
    // Edges and radii shrink together by the pen width: a rectangle over [0, 10) with a pen of 2
    // has its inside at [2, 8). If the pen is wider than half the shape, Inner turns inside out,
    // its rows come back empty and the pen covers everything.
    const TShape Inner{Outer.L + Wd, Outer.T + Wd, Outer.R - Wd, Outer.B - Wd,
                       std::max(Outer.RX - Wd, 0.0), std::max(Outer.RY - Wd, 0.0)};
    // Rows are clipped up front, so a huge shape costs no more than the visible height.
    const int64_t Y0 = std::max<int64_t>(Outer.T, 0), Y1 = std::min<int64_t>(Outer.B, H);
    for (int64_t Y = Y0; Y < Y1; ++Y) {
      const TSpan O = Outer.Row(Y);
      if (O.Empty()) continue;
      TSpan I = Wd > 0 ? Inner.Row(Y) : O;
      // Keeps the inside within the outer span, so that the left and right pieces of the ring
      // below have ordered ends.
      I.X0 = std::max(I.X0, O.X0);
      I.X1 = std::min(I.X1, O.X1);
      // A row above or below the inside, or one the pen fills completely, belongs to the pen from
      // end to end.
      if (I.Empty()) {
        if (Stroke.Visible) PaintSpan(Y, O, Stroke.Pixel, Stroke.Invert);
        continue;
      }
      // The two ring pieces and the inside do not overlap, so an inverting pen flips each pixel
      // once.
      if (Stroke.Visible) {
        PaintSpan(Y, {O.X0, I.X0}, Stroke.Pixel, Stroke.Invert);
        PaintSpan(Y, {I.X1, O.X1}, Stroke.Pixel, Stroke.Invert);
      }
      if (Fill) PaintSpan(Y, I, BrushPixel, false);
    }
  }

  // Cairo keeps its own view of the pixels: it must see our direct writes
  // before it draws, and finish its drawing before we read or write again.
  cairo_t* BeginCairo() {
    cairo_surface_mark_dirty(Surface);
    return cairo_create(Surface);
  }
  void EndCairo(cairo_t* Cr) {
    cairo_destroy(Cr);
    cairo_surface_flush(Surface);
  }
};

namespace {

cairo_surface_t* NewSurface(int Width, int Height) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
  // On failure cairo returns a surface in an error state rather than null; that surface is
  // released too, after its reason has been copied.
  if (cairo_surface_status(S) != CAIRO_STATUS_SUCCESS) {
    const std::string Reason = cairo_status_to_string(cairo_surface_status(S));
    cairo_surface_destroy(S);
    throw Exception("Cannot create a canvas of " + std::to_string(Width) + " x " + std::to_string(Height) +
                    " pixels: " + Reason);
  }
  return S;
}

}  // namespace

TCanvas::TCanvas(int Width, int Height) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Attach(NewSurface(std::max(Width, 0), std::max(Height, 0)));
  // Cairo must have finished with the surface before the direct writes that turn it white. A
  // canvas without rows skips the loop.
  cairo_surface_flush(FImpl->Surface);
  for (int Y = 0; Y < FImpl->H; ++Y) std::fill(FImpl->At(0, Y), FImpl->At(FImpl->W, Y), 0x00FFFFFFu);
}

// Defined here because destroying FImpl needs the complete TImpl, which the header only declares.
TCanvas::~TCanvas() = default;

std::unique_ptr<TCanvas> TCanvas::FromPNGData(std::string_view Data) {
  TPNGReader Reader{Data};
  cairo_surface_t* Png = cairo_image_surface_create_from_png_stream(ReadFromView, &Reader);
  if (cairo_surface_status(Png) != CAIRO_STATUS_SUCCESS) {
    const std::string Reason = cairo_status_to_string(cairo_surface_status(Png));
    cairo_surface_destroy(Png);
    throw Exception("Cannot read PNG image: " + Reason);
  }
  // The image is decoded to a surface of its own and then painted over a fresh white canvas; this
  // is where transparency gets blended.
  auto Result = std::make_unique<TCanvas>(cairo_image_surface_get_width(Png), cairo_image_surface_get_height(Png));
  cairo_t* Cr = Result->FImpl->BeginCairo();
  cairo_set_source_surface(Cr, Png, 0, 0);
  cairo_paint(Cr);
  Result->FImpl->EndCairo(Cr);
  cairo_surface_destroy(Png);
  return Result;
}

int TCanvas::Width() const { return FImpl->W; }
int TCanvas::Height() const { return FImpl->H; }

// Puts the corners in order, with square corners as the start. The fields are 64 bits wide, so
// taking a width from extreme int coordinates cannot overflow.
static TShape Ordered(int X1, int Y1, int X2, int Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2), 0, 0};
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { FImpl->DrawShape(Ordered(X1, Y1, X2, Y2), FPen, FBrush); }

void TCanvas::FillRect(const TRect& R) {
  if (FBrush.Style == TBrushStyle::bsClear || R.Right <= R.Left || R.Bottom <= R.Top) return;
  const uint32_t Pixel = ToPixel(FBrush.Color);
  const int64_t Y0 = std::max(R.Top, 0), Y1 = std::min(R.Bottom, FImpl->H);
  for (int64_t Y = Y0; Y < Y1; ++Y) FImpl->PaintSpan(Y, {R.Left, R.Right}, Pixel, false);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY) {
  TShape S = Ordered(X1, Y1, X2, Y2);
  const double Wd = static_cast<double>(S.R - S.L), Ht = static_cast<double>(S.B - S.T);
  // RX and RY are the full axes of the corner ellipse, so they are halved to get radii. Negative
  // values count as positive, and the cap keeps opposite corners from overlapping: RX 10 on a
  // shape 6 wide gives a radius of 3.
  S.RX = std::min(std::fabs(static_cast<double>(RX)), Wd) / 2;
  S.RY = std::min(std::fabs(static_cast<double>(RY)), Ht) / 2;
  FImpl->DrawShape(S, FPen, FBrush);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  TShape S = Ordered(X1, Y1, X2, Y2);
  // Radii of half the box make the four corners meet, which leaves no straight edge.
  S.RX = static_cast<double>(S.R - S.L) / 2;
  S.RY = static_cast<double>(S.B - S.T) / 2;
  FImpl->DrawShape(S, FPen, FBrush);
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int X, int Y) {
  const TPoint From = FPenPos;
  // Moved before any early return, so that the position advances even with a hidden pen or a line
  // off the surface.
  FPenPos = {X, Y};
  const TStroke Stroke = StrokeOf(FPen);
  if (!Stroke.Visible) return;

  const int64_t Dx = int64_t(X) - From.X, Dy = int64_t(Y) - From.Y;
  // One step per pixel along the longer axis, with exact diagonals counted as X-major. Steps run
  // from 0 to N - 1, which leaves out the end point.
  const int64_t N = std::max(std::llabs(Dx), std::llabs(Dy));
  if (N == 0) return;
  const bool XMajor = std::llabs(Dx) >= std::llabs(Dy);
  const int64_t Major0 = XMajor ? From.X : From.Y, Minor0 = XMajor ? From.Y : From.X;
  const int64_t MajorStep = (XMajor ? Dx : Dy) < 0 ? -1 : 1;
  const int64_t MinorD = XMajor ? Dy : Dx;
  const int64_t Limit = XMajor ? FImpl->W : FImpl->H;

  // Only the steps whose major coordinate (plus the pen's reach) falls on
  // the surface are visited, so far-off end points cost nothing.
  const int64_t Reach = Stroke.Width;
  // These bounds solve for the steps near the surface. From X = -1000 rightward with a width of 1,
  // First becomes -1 + 1000 = 999, so painting starts at X = -1.
  int64_t First = 0, Last = N - 1;
  if (MajorStep > 0) {
    First = std::max<int64_t>(First, -Reach - Major0);
    Last = std::min<int64_t>(Last, Limit + Reach - Major0);
  } else {
    First = std::max<int64_t>(First, Major0 - (Limit + Reach));
    Last = std::min<int64_t>(Last, Major0 + Reach);
  }
  if (First > Last) return;

  // Bresenham's minor coordinate for step I, rounded half away from the
  // start; 128-bit, since I * MinorD can pass 2^63 for extreme coordinates.
  __extension__ typedef __int128 TWide;
  auto MinorAt = [&](int64_t I) -> int64_t {
    // From (0, 0) to (4, 2), N is 4 and steps 0 to 3 give 4/8, 8/8, 12/8 and 16/8, so the points
    // are (0, 0), (1, 1), (2, 1) and (3, 2).
    const TWide Num = TWide(2) * I * (MinorD < 0 ? -MinorD : MinorD) + N;
    const int64_t Off = static_cast<int64_t>(Num / (2 * TWide(N)));
    return Minor0 + (MinorD < 0 ? -Off : Off);
  };

  // Each step has its own major coordinate, so a thin pen never meets a pixel twice and needs no
  // collecting.
  if (Stroke.Width == 1) {
    for (int64_t I = First; I <= Last; ++I) {
      const int64_t A = Major0 + I * MajorStep, B = MinorAt(I);
      if (XMajor)
        FImpl->PaintPoint(A, B, Stroke.Pixel, Stroke.Invert);
      else
        FImpl->PaintPoint(B, A, Stroke.Pixel, Stroke.Invert);
    }
    return;
  }

  // A square pen overlaps itself from step to step; collect the pixels first
  // so that an inverting pen flips each one once.
  const int64_t Lo = -(Stroke.Width - 1) / 2, Hi = Lo + Stroke.Width;
  std::vector<std::pair<int64_t, int64_t>> Points;
  for (int64_t I = First; I <= Last; ++I) {
    const int64_t A = Major0 + I * MajorStep, B = MinorAt(I);
    const int64_t Px = XMajor ? A : B, Py = XMajor ? B : A;
    for (int64_t Ry = std::max<int64_t>(Py + Lo, 0); Ry < std::min<int64_t>(Py + Hi, FImpl->H); ++Ry)
      for (int64_t Rx = std::max<int64_t>(Px + Lo, 0); Rx < std::min<int64_t>(Px + Hi, FImpl->W); ++Rx)
        Points.emplace_back(Ry, Rx);
  }
  // Sorting brings equal points side by side, which std::unique relies on.
  std::sort(Points.begin(), Points.end());
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  for (const auto& [Py, Px] : Points) FImpl->PaintPoint(Px, Py, Stroke.Pixel, Stroke.Invert);
}

// Works in layers: measure the text, fill its cell with the brush, let cairo draw the glyphs, then
// paint underline and strike-out directly on top.
void TCanvas::TextOut(int X, int Y, std::string_view Text) {
  const std::string Utf8 = ValidUTF8(Text);
  cairo_t* Cr = cairo_create(FImpl->Surface);
  const TFontSetup Setup = SelectFont(Cr, FFont);
  cairo_text_extents_t Ext;
  cairo_text_extents(Cr, Utf8.c_str(), &Ext);
  const int CellW = RoundPixels(Ext.x_advance);
  const int CellH = CellHeight(Setup);
  // This context only measured. It is gone before FillRect writes pixels, and the one for drawing
  // comes from BeginCairo so that cairo notices the fill.
  cairo_destroy(Cr);

  if (FBrush.Style != TBrushStyle::bsClear)
    FillRect(Rect(X, Y, static_cast<int>(std::clamp<int64_t>(int64_t(X) + CellW, INT32_MIN, INT32_MAX)),
                  static_cast<int>(std::clamp<int64_t>(int64_t(Y) + CellH, INT32_MIN, INT32_MAX))));

  const int64_t Baseline = int64_t(Y) + RoundPixels(Setup.Extents.ascent);
  const uint32_t Pixel = ToPixel(FFont.Color);
  Cr = FImpl->BeginCairo();
  SelectFont(Cr, FFont);
  cairo_set_source_rgb(Cr, ((Pixel >> 16) & 0xFF) / 255.0, ((Pixel >> 8) & 0xFF) / 255.0, (Pixel & 0xFF) / 255.0);
  cairo_move_to(Cr, X, static_cast<double>(Baseline));
  cairo_show_text(Cr, Utf8.c_str());

  // Underline from the face's own metrics; the strike-out line sits at half
  // the x-height, where the old canvas draws it as well.
  int64_t UnderlineY = 0, StrikeY = 0, Thickness = 1;
  if (FFont.Style & (fsUnderline | fsStrikeOut)) {
    // Stand-by values, used when the font is not a FreeType one or carries no underline thickness.
    double UnderPos = Setup.PixelSize * 0.1, UnderThick = Setup.PixelSize / 14;
    cairo_scaled_font_t* Scaled = cairo_get_scaled_font(Cr);
    if (cairo_scaled_font_get_type(Scaled) == CAIRO_FONT_TYPE_FT) {
      if (FT_Face Ft = cairo_ft_scaled_font_lock_face(Scaled)) {
        if (Ft->units_per_EM > 0 && Ft->underline_thickness > 0) {
          // Font units are scaled to pixels. Positions below the baseline are negative, hence the
          // sign change: -200 in an em of 2000 units at 20 pixels gives 2 pixels down.
          UnderPos = -double(Ft->underline_position) * Setup.PixelSize / Ft->units_per_EM;
          UnderThick = double(Ft->underline_thickness) * Setup.PixelSize / Ft->units_per_EM;
        }
        cairo_ft_scaled_font_unlock_face(Scaled);
      }
    }
    cairo_text_extents_t XExt;
    cairo_text_extents(Cr, "x", &XExt);
    Thickness = std::max(1, RoundPixels(UnderThick));
    UnderlineY = Baseline + std::max(1, RoundPixels(UnderPos));
    // The bearing of "x" is negative because the glyph rises above the baseline. Half the
    // thickness is taken off to centre the line.
    StrikeY = Baseline - std::max(1, RoundPixels(-XExt.y_bearing / 2)) - Thickness / 2;
  }
  // Cairo has to finish before the lines below are written straight into the buffer.
  FImpl->EndCairo(Cr);

  for (int64_t I = 0; I < Thickness; ++I) {
    const TSpan Line{X, int64_t(X) + CellW};
    if (FFont.Style & fsUnderline) FImpl->PaintSpan(UnderlineY + I, Line, Pixel, false);
    if (FFont.Style & fsStrikeOut) FImpl->PaintSpan(StrikeY + I, Line, Pixel, false);
  }
  FPenPos = {static_cast<int>(std::clamp<int64_t>(int64_t(X) + CellW, INT32_MIN, INT32_MAX)), Y};
}

// Nothing is drawn, so a plain context is enough. Text is repaired and rounded as in TextOut, so
// the result equals the width of the cell filled there.
int TCanvas::TextWidth(std::string_view Text) {
  const std::string Utf8 = ValidUTF8(Text);
  cairo_t* Cr = cairo_create(FImpl->Surface);
  SelectFont(Cr, FFont);
  cairo_text_extents_t Ext;
  cairo_text_extents(Cr, Utf8.c_str(), &Ext);
  cairo_destroy(Cr);
  return RoundPixels(Ext.x_advance);
}

// The height depends on the font alone; Text has no influence, not even when empty.
int TCanvas::TextHeight(std::string_view Text) {
  cairo_t* Cr = cairo_create(FImpl->Surface);
  const TFontSetup Setup = SelectFont(Cr, FFont);
  cairo_destroy(Cr);
  return CellHeight(Setup);
}

TColor TCanvas::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FImpl->W || Y >= FImpl->H) return clNone;
  return FromPixel(*FImpl->At(X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) { FImpl->PaintPoint(X, Y, ToPixel(Color), false); }

void TCanvas::Draw(int X, int Y, const TCanvas& Source) {
  const TImpl& S = *Source.FImpl;
  // The overlap of both canvases, in this canvas's coordinates. With X = -3, a source 10 wide and
  // a target 5 wide, columns 0 to 4 are written from source columns 3 to 7.
  const int64_t X0 = std::max<int64_t>(X, 0), X1 = std::min<int64_t>(int64_t(X) + S.W, FImpl->W);
  const int64_t Y0 = std::max<int64_t>(Y, 0), Y1 = std::min<int64_t>(int64_t(Y) + S.H, FImpl->H);
  if (X1 <= X0 || Y1 <= Y0) return;
  // Drawing a canvas onto itself with an offset must not read rows that it
  // has already overwritten.
  const bool Upward = &Source == this && Y > 0;
  for (int64_t I = 0; I < Y1 - Y0; ++I) {
    const int64_t Row = Upward ? Y1 - 1 - I : Y0 + I;
    const uint32_t* From = S.Data + (Row - Y) * S.Stride + (X0 - X);
    // Source and target can overlap within one row when a canvas is shifted sideways onto itself,
    // which memcpy would not allow.
    std::memmove(FImpl->At(X0, Row), From, static_cast<size_t>(X1 - X0) * 4);
  }
}

static void RequireImage(const TCanvas& Canvas) {
  if (Canvas.Width() == 0 || Canvas.Height() == 0)
    throw Exception("Cannot write an empty canvas (" + std::to_string(Canvas.Width()) + " x " +
                    std::to_string(Canvas.Height()) + " pixels) as PNG");
}

void TCanvas::SaveToPNG(const std::string& FileName) const {
  RequireImage(*this);
  const cairo_status_t Status = cairo_surface_write_to_png(FImpl->Surface, FileName.c_str());
  if (Status != CAIRO_STATUS_SUCCESS)
    throw Exception("Cannot write PNG file \"" + FileName + "\": " + cairo_status_to_string(Status));
}

std::string TCanvas::PNGData() const {
  RequireImage(*this);
  std::string Out;
  // The encoder hands over its output in chunks, which AppendToString gathers in Out; Out is
  // returned only if the whole encoding succeeded.
  const cairo_status_t Status = cairo_surface_write_to_png_stream(FImpl->Surface, AppendToString, &Out);
  if (Status != CAIRO_STATUS_SUCCESS) throw Exception(std::string("Cannot encode PNG: ") + cairo_status_to_string(Status));
  return Out;
}

}  // namespace tapkit
