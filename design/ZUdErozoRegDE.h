// Registration of the design-time package: the color property editor for
// the color properties of the appearance classes.
#pragma once

namespace tapkit::ZUdErozoRegDE {

// Installs the editor once; calling it again changes nothing.
void Register();

}  // namespace tapkit::ZUdErozoRegDE
