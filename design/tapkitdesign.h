// tapkitdesign: the design-time package (the color property editor and its
// picker dialog). Include this one header to get its public API.
#pragma once

#include "tapkit.h"

#include "ide/PropertyEditors.h"
#include "ide/Widgets.h"

#include "IWQVOMOBILEDsnColor.h"
#include "IWQVOMOBILEDsnColorDialog.h"
#include "ZUdErozoRegDE.h"
