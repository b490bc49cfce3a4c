// What the control tests share: reading and checking the rendered text, and
// the browsers they render for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/Tags.h"

namespace tapkit::testtext {

// The phone's own browser, and a desktop one that gets the portable forms.
inline constexpr const char* PhoneUA =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.0 Mobile/15E148 Safari/604.1";
inline constexpr const char* ChromeUA =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

// The tag's first content, the text a control renders, or "" when it is none.
inline std::string LeadingText(const TIWMarkupLanguageTag& Tag) {
  const std::string* Text = Tag.Contents().TextAt(0);
  return Text ? *Text : std::string();
}

inline bool Has(std::string_view Text, std::string_view Piece) { return Text.find(Piece) != std::string_view::npos; }

// The values of the id attributes in a page, in page order.
inline std::vector<std::string> ElementIds(std::string_view Page) {
  std::vector<std::string> Ids;
  for (size_t At = Page.find(" id=\""); At != std::string_view::npos; At = Page.find(" id=\"", At + 1)) {
    const size_t Start = At + 5;
    Ids.emplace_back(Page.substr(Start, Page.find('"', Start) - Start));
  }
  return Ids;
}

}  // namespace tapkit::testtext
