// The designer host: the component palette that packages register their
// controls on, and the text forms of published property values that the
// inspector and the command-line tools show and accept.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "../rtl/Classes.h"

namespace tapkit {

struct TPalettePage {
  std::string Name;
  std::vector<const TClass*> Classes;  // in the order registered
};

// Puts each class on the named palette page (made on first use; pages keep
// the order they were first named in). A class already on that page stays
// where it is, so a package registered twice changes nothing.
void RegisterComponents(const std::string& Page, std::initializer_list<const TClass*> ComponentClasses);
const std::vector<TPalettePage>& PalettePages();
const TPalettePage* FindPalettePage(std::string_view Name);
const TClass* FindPaletteClass(std::string_view ClassName);

// A property value as the inspector shows it: numbers, colors by name where
// they have one (else as numbers), enumerations by value name, sets as
// "[a,b]", booleans as "True"/"False", references by component name.
std::string PropValueToText(const TPropInfo& Prop, const TPropValue& Value);
// The reverse, by the property's kind: numbers, colors by name or number,
// enumeration and set element names (or numbers), true/false. Raises
// EConvertError naming the property for text it cannot take. References and
// sub-objects are not set from text.
TPropValue PropValueFromText(const TPropInfo& Prop, std::string_view Text);

// Walks "Sub.Sub.Prop" through published sub-objects, and "Items[2].Prop"
// into an item of a collection; raises EConvertError naming the part that
// is no sub-object, item or property.
struct TPropertyPath {
  TPersistent* Instance;
  const TPropInfo* Prop;
};
TPropertyPath FindPropertyPath(TPersistent& Root, std::string_view Path);
// Sets Path from Text; the property's own setter may refuse the value.
void SetPropertyText(TPersistent& Root, std::string_view Path, std::string_view Text);

}  // namespace tapkit
