// What the design-time previews should paint, computed independently of
// the painter, for the preview tests of every control.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "web/Colors.h"

namespace tapkit::testpaint {

// The color each row keeps after 80 vertical bands: that of the highest n
// whose offset Round(n * pitch), ties to even, is the row.
inline std::vector<TColor> GradientRows(TColor From, TColor To, int Height) {
  const double Pitch = Height / 80.0;
  const int Depth = static_cast<int>(Pitch) + 1;
  std::vector<TColor> Rows(static_cast<size_t>(Height), clNone);
  for (int N = 0; N < 80; ++N) {
    int Color = 0;
    for (int Shift : {0, 8, 16}) {
      const int F = (From >> Shift) & 0xFF, T = (To >> Shift) & 0xFF;
      const float Inc = static_cast<float>(T - F) / 80;
      Color |= (F + static_cast<int>(std::nearbyint(N * double(Inc)))) << Shift;
    }
    const int Top = static_cast<int>(std::nearbyint(N * Pitch));
    for (int Y = Top; Y < std::min(Height, Top + Depth); ++Y) Rows[static_cast<size_t>(Y)] = Color;
  }
  return Rows;
}

}  // namespace tapkit::testpaint
