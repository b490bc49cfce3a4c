// Design time: the twenty controls on the designer's palette, with their
// 24 x 24 bitmaps.
#pragma once

#include <string_view>

namespace tapkit::IWQVOiPhoneReg {

inline constexpr std::string_view PalettePage = "QVO IW iPhone";

// Puts the controls on the palette page, in the palette's order. The
// designer calls it when it loads the library; calling it again is harmless.
void Register();

// The palette bitmap of a control class (a BMP file), found by the class
// name in any case; empty for a class without one.
std::string_view PaletteBitmap(std::string_view ClassName);

}  // namespace tapkit::IWQVOiPhoneReg
