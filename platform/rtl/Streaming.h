// Form files: a root component and the components it owns, as JSON.
//
//   {"class": "TMainForm", "name": "MainForm", "properties": {...},
//    "components": [{"class": "TIWLabel", "name": "Label1", "properties": {...}}, ...]}
//
// Properties appear in declared order. A property with a declared default
// is left out when it equals what a newly constructed component of the same
// class holds there (constructors may set other values than their classes
// declare, and reading starts from the constructor's); for a class that
// cannot be created by name (see RegisterClass) a component's own property
// is left out at its declared default and its sub-objects are written in
// full, empty lists too. A property without a declared default is always
// written, and read-only properties are not written. Integers, colors,
// floats and dates are numbers, booleans are booleans, strings are strings,
// an enumeration is its value name, a set an array of element names, a string
// list an array of lines, a collection an array of objects (one per item),
// any other sub-object an object of its own properties (left out when it
// has none to write and there is a constructed owner to compare with), and
// a component reference the referenced component's name (Root's own name
// for Root itself). On reading, a string list also accepts
// one text (split as SetText splits).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Classes.h"

namespace tapkit {

// Raises EWriteError for what could not be read back: a reference to a
// component that is neither Root nor owned by Root, or one without a name;
// a string that is not UTF-8; an enumeration or set value without a name.
std::string WriteComponentsToJSON(const TComponent& Root);

// Reads a form file into an existing Root: Root's name (when the file has
// one) and properties, then one component per entry, created by class name
// (see RegisterClass) and owned by Root, or, when Root already owned a
// component of that name and class before reading began, that component.
// Properties are set in file order; component references are resolved once
// everything is read (by name among Root's components, then Root itself),
// then Loaded() is called on each component read, in file order, and last on
// Root. csLoading and csReading are set on all of them while reading.
//
// Any error (bad JSON, unknown class or property, a value of the wrong type,
// an unknown enumeration name, an unresolved reference, a component with
// more than MaxNestingDepth parents or inside itself) raises EReadError
// naming the component and the property. The components created by this
// call are destroyed again; Root's own properties and those of components it
// already owned may be partly read.
void ReadComponentsFromJSON(TComponent& Root, std::string_view Json);

// A form file parsed once, to be read into any number of roots (a form for
// each session of a program that serves one file); copies share the parsed
// text, which threads may read at the same time. Raises EReadError for text
// that is no JSON.
class TFormFile {
 public:
  explicit TFormFile(std::string_view Json);
  ~TFormFile();

 private:
  friend void ReadComponentsFromJSON(TComponent& Root, const TFormFile& File);
  struct TDocument;
  std::shared_ptr<const TDocument> FDocument;
};

// As ReadComponentsFromJSON above, from a parsed file.
void ReadComponentsFromJSON(TComponent& Root, const TFormFile& File);

}  // namespace tapkit
