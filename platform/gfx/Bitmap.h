// Windows bitmap files (BMP), as the palette's pictures are kept: reading
// the header and decoding uncompressed 8-bit (with a color table) and 24-bit
// images onto a canvas.
#pragma once

#include <memory>
#include <string_view>

#include "Canvas.h"

namespace tapkit {

struct TBitmapInfo {
  int Width = 0;
  int Height = 0;  // always positive; TopDown tells the row order
  int BitsPerPixel = 0;
  bool TopDown = false;
};

// Raise Exception for data that is no BMP file of a kind read here
// (uncompressed, 8 or 24 bits per pixel), or that is cut short.
TBitmapInfo ReadBitmapInfo(std::string_view Data);
std::unique_ptr<TCanvas> LoadBitmap(std::string_view Data);

}  // namespace tapkit
