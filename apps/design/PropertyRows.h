// What the browser designer shows of a form besides its picture: the
// inspector's rows for one component and the outline of all of them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ide/PropertyEditors.h"
#include "tapkit.h"

namespace tapkit::design {

std::string PNGDataURL(const TCanvas& Canvas);
std::string PNGDataURL(std::string_view PNGData);

// A value as a property's editor draws it in a list row (a swatch and the
// text, for colors), or as a square swatch alone; "no color" as its sign.
void DrawValue(ICustomPropertyListDrawing& Drawing, const std::string& Value, TCanvas& Canvas);
std::string DrawnValue(ICustomPropertyListDrawing& Drawing, const std::string& Value, int Width, int Height);

// The inspector's rows of Instance, the form or one of its components, in
// order: {"path", "kind", "value", "readOnly", ...}.
//   "name"        the component's Name (first)
//   "strings"     a string list, as text
//   "collection"  a collection ("count"), followed by each of its items:
//   "item"        an item ("collection": its path, "index"), followed by
//                 its own rows under "Path[index]."
//   "component"   a reference, with the names it may take ("choices")
//   "object"      a sub-object, followed by its rows under "Path."
//   any other kind a value as its editor has it ("editor", "dialog",
//                 "list", "swatch", "names" of an enumeration or set)
nlohmann::json PropertyRows(TIWAppForm& Form, TPersistent& Instance);

// The form's components as a tree: {"name", "class", "note", "children"},
// the form first with its controls by parent, then the components outside
// that tree. "note" says why a component may not be seen on the form:
// "no size", "off the form", "no parent", "not a control", or "".
nlohmann::json Outline(TIWAppForm& Form);

}  // namespace tapkit::design
