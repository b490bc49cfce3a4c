// What the control tests share: text checks and the browsers they render for.
#pragma once

#include <string_view>

namespace tapkit::testtext {

// The phone's own browser, and a desktop one that gets the portable forms.
inline constexpr const char* PhoneUA =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.0 Mobile/15E148 Safari/604.1";
inline constexpr const char* ChromeUA =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

inline bool Has(std::string_view Text, std::string_view Piece) { return Text.find(Piece) != std::string_view::npos; }

}  // namespace tapkit::testtext
