// The inspector's property editors: one object per property being edited,
// which turns the value into text and back, lists the values a drop-down
// offers, opens a dialog, and may draw the value itself. Packages register
// editors by property type, class and property name; the inspector asks
// for the editor of each row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/Canvas.h"
#include "../rtl/Classes.h"
#include "../rtl/Types.h"

namespace tapkit {

enum TPropertyAttribute : unsigned {
  paValueList = 1u << 0,   // offers a list of values (GetValues)
  paDialog = 1u << 1,      // Edit opens a dialog ("..." in the inspector)
  paMultiSelect = 1u << 2,
  paRevertable = 1u << 3,
  paReadOnly = 1u << 4,
};
using TPropertyAttributes = unsigned;

using TGetStrProc = std::function<void(const std::string&)>;

class TPropertyEditor {
 public:
  // Instance and Prop stay the caller's and must outlive the editor.
  TPropertyEditor(TPersistent& Instance, const TPropInfo& Prop) : FInstance(Instance), FProp(Prop) {}
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  TPersistent& Instance() const { return FInstance; }
  const TPropInfo& Prop() const { return FProp; }

  virtual TPropertyAttributes GetAttributes();
  virtual std::string GetName();
  // The value as the inspector shows it, and the reverse (EConvertError
  // for text the property cannot take, or the property's own refusal).
  virtual std::string GetValue();
  virtual void SetValue(const std::string& Value);
  // The values of the drop-down, in order; none by default.
  virtual void GetValues(const TGetStrProc& Proc);
  // What "..." does; nothing by default.
  virtual void Edit();

  int64_t GetOrdValue() const;
  // Writes the value through the property's setter, then tells OnModified.
  void SetOrdValue(int64_t Value);
  void SetStrValue(const std::string& Value);

  // Heard after every write through the editor (the designer marks its form
  // changed and repaints it).
  std::function<void()> OnModified;

 protected:
  void Modified();

 private:
  TPersistent& FInstance;
  const TPropInfo& FProp;
};

// Editors that draw the name and value cells of their row themselves.
class ICustomPropertyDrawing {
 public:
  virtual ~ICustomPropertyDrawing() = default;
  virtual void PropDrawName(TCanvas& ACanvas, const TRect& ARect, bool ASelected) = 0;
  virtual void PropDrawValue(TCanvas& ACanvas, const TRect& ARect, bool ASelected) = 0;
};

// Editors that draw the rows of their drop-down list themselves.
class ICustomPropertyListDrawing {
 public:
  virtual ~ICustomPropertyListDrawing() = default;
  virtual void ListMeasureWidth(const std::string& Value, TCanvas& ACanvas, int& AWidth) = 0;
  virtual void ListMeasureHeight(const std::string& Value, TCanvas& ACanvas, int& AHeight) = 0;
  virtual void ListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected) = 0;
};

// The inspector's own drawing, for editors that draw only part of a cell:
// the text left-aligned with a two-pixel indent, vertically centred, in the
// canvas font, on the canvas brush (highlighted when selected, for lists).
void DefaultPropertyDrawName(TPropertyEditor& Editor, TCanvas& ACanvas, const TRect& ARect);
void DefaultPropertyDrawValue(TPropertyEditor& Editor, TCanvas& ACanvas, const TRect& ARect);
void DefaultPropertyListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected);
// Row sizes of a drop-down list: the width leaves room for a swatch as tall
// as the row before the text.
void DefaultPropertyListMeasureWidth(const std::string& Value, TCanvas& ACanvas, int& AWidth);
void DefaultPropertyListMeasureHeight(const std::string& Value, TCanvas& ACanvas, int& AHeight);

// The sign of "no color" (clNone) in a swatch's square: white, outlined
// in grey, struck through in red; it is transparent in a page.
void DrawNoColorSwatch(TCanvas& ACanvas, const TRect& ARect);

// The run-time library's color editor: plain and system color names, or a
// number ("$00BBGGRR" or decimal), with a swatch before each value.
class TColorProperty : public TPropertyEditor, public ICustomPropertyDrawing, public ICustomPropertyListDrawing {
 public:
  using TPropertyEditor::TPropertyEditor;

  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const std::string& Value) override;

  void PropDrawName(TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
  void ListMeasureWidth(const std::string& Value, TCanvas& ACanvas, int& AWidth) override;
  void ListMeasureHeight(const std::string& Value, TCanvas& ACanvas, int& AHeight) override;
  void ListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
};

// The web framework's own editor of TIWColor properties, which every color
// property gets unless a package registers another: the web color names
// after the plain ones, and the framework's name look-up.
class TIWColorProperty : public TColorProperty {
 public:
  using TColorProperty::TColorProperty;

  std::string GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const std::string& Value) override;
};

// An editor class: its name (for the inspector and for tests) and how to
// make one for a property of an instance.
struct TPropertyEditorClass {
  std::string Name;
  std::function<std::unique_ptr<TPropertyEditor>(TPersistent&, const TPropInfo&)> Create;
};

template <class E>
TPropertyEditorClass PropertyEditorClass(std::string Name) {
  return {std::move(Name), [](TPersistent& I, const TPropInfo& P) -> std::unique_ptr<TPropertyEditor> {
            return std::make_unique<E>(I, P);
          }};
}

struct TPropertyEditorRegistration {
  TPropKind PropertyType;
  const TClass* ComponentClass;  // nullptr: every class
  std::string PropertyName;      // empty: every property of the type
  TPropertyEditorClass EditorClass;
};

// Registers EditorClass for the properties of PropertyType. A registration
// for a class serves instances of exactly that class: a class derived from
// it keeps its own editors unless it is registered too, so a package picks
// its classes one by one. Of the registrations that match, the one for a
// named property wins over one for all properties, one for a class over one
// for every class, and a later one over an earlier.
void RegisterPropertyEditor(TPropKind PropertyType, const TClass* ComponentClass, const std::string& PropertyName,
                            TPropertyEditorClass EditorClass);
const std::vector<TPropertyEditorRegistration>& PropertyEditorRegistrations();

// The editor class for a property of an instance: the best registration,
// else the built-in one of the property's kind (TIWColorProperty for
// colors, a plain text editor otherwise).
const TPropertyEditorClass& GetPropertyEditorClass(const TPersistent& Instance, const TPropInfo& Prop);
std::unique_ptr<TPropertyEditor> GetPropertyEditor(TPersistent& Instance, const TPropInfo& Prop);

}  // namespace tapkit
