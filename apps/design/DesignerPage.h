// The browser designer as a page of tapkit's own: one control that shows
// the palette, the form drawn by the controls' previews, and the inspector,
// and that sends each designer action back as a command.
#pragma once

#include <string>

#include "tapkit.h"

namespace tapkit::design {

// The form file every designer session opens and saves.
void SetDesignFile(std::string FileName);

class TDesignerForm : public TIWAppForm {
 public:
  explicit TDesignerForm(TComponent* AOwner);
};

}  // namespace tapkit::design
