// The browser designer as a page of tapkit's own: one control that shows
// the palette, the form drawn by the controls' previews, and the inspector,
// and that sends each designer action back as a command.
#pragma once

#include <chrono>
#include <string>

#include "tapkit.h"

namespace tapkit::design {

// The form file every designer session opens and saves.
void SetDesignFile(std::string FileName);
// How long the server keeps an idle session: the page calls back well
// within it, so that a session lives as long as its page is open.
void SetSessionTimeout(std::chrono::milliseconds Timeout);

class TDesignerForm : public TIWAppForm {
 public:
  explicit TDesignerForm(TComponent* AOwner);
};

}  // namespace tapkit::design
