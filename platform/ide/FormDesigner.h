// The designer's view of a form: aligned controls take the place the page
// gives them, and the form is drawn as each control's own design-time
// preview (IWPaint) at its bounds, containers before their children.
#pragma once

#include <memory>
#include <vector>

#include "../gfx/Canvas.h"
#include "../web/Controls.h"

namespace tapkit {

// Gives every aligned control in Container (and in the containers inside
// it) the bounds its Align puts it at, as a form designer does.
void AlignDesignControls(TIWContainer& Container);

// The form as the designer shows it, at the form's size.
std::unique_ptr<TCanvas> PaintDesignForm(TIWContainer& Form);

// The control drawn topmost at a point of the form (in the form's
// coordinates), or nullptr; Origin receives that control's top left corner.
TIWBaseControl* DesignControlAt(TIWContainer& Form, TPoint At, TPoint* Origin = nullptr);

}  // namespace tapkit
