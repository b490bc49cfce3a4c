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

// What the designer draws at most: a side of the form or of a control,
// the pixels of the form and its controls together (each control paints
// on a canvas of its own), and how far from the form a control may lie.
// Beyond them one picture takes seconds and gigabytes, or its sums overflow.
inline constexpr int MaxDesignSide = 4096;
inline constexpr int64_t MaxDesignPixels = int64_t{24} * 1024 * 1024;
inline constexpr int MaxDesignOffset = 1000000;

// Raises EConvertError naming the component and the property when the form
// holds what the designer cannot draw (see above) or what no page can show:
// a negative width, height or font size. Aligns the controls first, as
// drawing does.
void CheckDesignForm(TIWContainer& Form);

// The form as the designer shows it, at the form's size.
std::unique_ptr<TCanvas> PaintDesignForm(TIWContainer& Form);

// The control drawn topmost at a point of the form (in the form's
// coordinates), or nullptr; Origin receives that control's top left corner.
TIWBaseControl* DesignControlAt(TIWContainer& Form, TPoint At, TPoint* Origin = nullptr);

}  // namespace tapkit
