/*
 * Turns the bytes of an uncompressed BMP file into a canvas. ReadBitmapInfo checks the fixed
 * headers and yields size, depth and row order; LoadBitmap runs it first, then proves that the
 * pixel rows and the color table lie inside the data before it reads a pixel. That order matters,
 * because the little-endian readers U16 and U32 do no range checks of their own.
 */
#include "Bitmap.h"

#include <cstdint>
#include <string>

#include "../rtl/SysUtils.h"

namespace tapkit {

namespace {

uint32_t U16(std::string_view D, size_t At) {
  return static_cast<uint8_t>(D[At]) | static_cast<uint32_t>(static_cast<uint8_t>(D[At + 1])) << 8;
}

uint32_t U32(std::string_view D, size_t At) { return U16(D, At) | U16(D, At + 2) << 16; }

constexpr size_t FileHeader = 14;

}  // namespace

TBitmapInfo ReadBitmapInfo(std::string_view Data) {
  // 54 bytes cover each fixed field read from the headers here, the furthest being the color count
  // at offset 46.
  if (Data.size() < FileHeader + 40 || Data.substr(0, 2) != "BM") throw Exception("not a BMP file");
  const uint32_t InfoSize = U32(Data, FileHeader);
  if (InfoSize < 40) throw Exception("BMP file with an old header, not read");
  TBitmapInfo Info;
  const auto W = static_cast<int32_t>(U32(Data, FileHeader + 4));
  const auto H = static_cast<int32_t>(U32(Data, FileHeader + 8));
  Info.BitsPerPixel = static_cast<int>(U16(Data, FileHeader + 14));
  const uint32_t Compression = U32(Data, FileHeader + 16);
  // The caps keep both sides within 32768, so negating H below cannot overflow.
  if (W <= 0 || H == 0 || H == INT32_MIN || W > 1 << 15 || H > 1 << 15 || H < -(1 << 15))
    throw Exception("BMP file of a bad size");
  if (Compression != 0) throw Exception("compressed BMP file, not read");
  if (Info.BitsPerPixel != 8 && Info.BitsPerPixel != 24)
    throw Exception("BMP file with " + IntToStr(Info.BitsPerPixel) + " bits per pixel, not read");
  Info.Width = W;
  Info.Height = H < 0 ? -H : H;
  Info.TopDown = H < 0;
  return Info;
}

std::unique_ptr<TCanvas> LoadBitmap(std::string_view Data) {
  const TBitmapInfo Info = ReadBitmapInfo(Data);
  const size_t Offset = U32(Data, 10);
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored in
  // 16.
  const size_t Stride = (static_cast<size_t>(Info.Width) * Info.BitsPerPixel / 8 + 3) / 4 * 4;
  // Dividing what is left by the row size avoids a product that might overflow; Stride is at least
  // 4, since Width is at least 1.
  if (Offset > Data.size() || (Data.size() - Offset) / Stride < static_cast<size_t>(Info.Height))
    throw Exception("BMP file cut short");

  // An 8-bit image's colors come from the table after the header.
  const size_t Table = FileHeader + U32(Data, FileHeader);
  uint32_t Colors = Info.BitsPerPixel == 8 ? U32(Data, FileHeader + 32) : 0;
  // A count of 0 stands for the full table of 256 entries.
  if (Info.BitsPerPixel == 8 && (Colors == 0 || Colors > 256)) Colors = 256;
  if (Table + Colors * 4 > Offset) throw Exception("BMP color table cut short");

  auto Canvas = std::make_unique<TCanvas>(Info.Width, Info.Height);
  for (int Row = 0; Row < Info.Height; ++Row) {
    const size_t Line = Offset + Stride * static_cast<size_t>(Row);
    // Without TopDown the last row is stored first: with a Height of 3, Row 0 lands on Y 2.
    const int Y = Info.TopDown ? Row : Info.Height - 1 - Row;
    for (int X = 0; X < Info.Width; ++X) {
      size_t At;
      if (Info.BitsPerPixel == 8) {
        const uint32_t Index = static_cast<uint8_t>(Data[Line + X]);
        // The table may hold fewer than 256 entries, so a pixel byte can point past its end.
        if (Index >= Colors) throw Exception("BMP pixel outside its color table");
        At = Table + Index * 4;
      } else {
        At = Line + static_cast<size_t>(X) * 3;
      }
      // Stored blue, green, red; a TColor is 0x00BBGGRR.
      const auto B = static_cast<uint8_t>(Data[At]), G = static_cast<uint8_t>(Data[At + 1]),
                 R = static_cast<uint8_t>(Data[At + 2]);
      Canvas->SetPixel(X, Y, static_cast<TColor>(R | G << 8 | B << 16));
    }
  }
  return Canvas;
}

}  // namespace tapkit
