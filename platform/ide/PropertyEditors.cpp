/*
 * Turns property values into text and back for the inspector, paints the cells and picks an editor
 * for a property. An editor reads through the property's getter; writes go through its setter and
 * then call Modified, so listeners hear of a change after the setter has accepted it. The color
 * editors build on the ordinal value and share one drawing routine for cell and drop-down.
 * Registrations collect in one process-wide list that GetPropertyEditorClass ranks on each
 * request, with built-in editors as the fallback.
 */
#include "PropertyEditors.h"

#include <algorithm>

#include "../web/Colors.h"
#include "DesignIntf.h"

namespace tapkit {

namespace {

std::vector<TPropertyEditorRegistration>& Registrations() {
  // Built on first use, so a package may register from a static initializer in another source file
  // whatever the order of initialization.
  static std::vector<TPropertyEditorRegistration> R;
  return R;
}

// Text in a cell, two pixels in, vertically centred.
void DrawCellText(TCanvas& C, const TRect& R, const std::string& Text) {
  // A text 13 high in a row of 20 starts 3 below the row's top.
  const int Y = R.Top + (R.Height() - C.TextHeight(Text)) / 2;
  const TBrushStyle Style = C.Brush().Style;
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(R.Left + 2, Y, Text);
  C.Brush().Style = Style;
}

}  // namespace

TPropertyAttributes TPropertyEditor::GetAttributes() { return FProp.Set ? 0u : paReadOnly; }

std::string TPropertyEditor::GetName() { return FProp.Name; }

std::string TPropertyEditor::GetValue() { return PropValueToText(FProp, FProp.Get(FInstance)); }

void TPropertyEditor::SetValue(const std::string& Value) {
  if (!FProp.Set) throw EConvertError(FProp.Name + " is read-only");
  // The text is converted before the setter runs, so text that does not parse leaves the property
  // unchanged and OnModified silent.
  FProp.Set(FInstance, PropValueFromText(FProp, Value));
  Modified();
}

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::Edit() {}

int64_t TPropertyEditor::GetOrdValue() const {
  const TPropValue V = FProp.Get(FInstance);
  if (const auto* I = std::get_if<int64_t>(&V)) return *I;
  if (const auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  throw EConvertError(FProp.Name + " has no ordinal value");
}

void TPropertyEditor::SetOrdValue(int64_t Value) {
  if (!FProp.Set) throw EConvertError(FProp.Name + " is read-only");
  FProp.Set(FInstance, TPropValue(Value));
  Modified();
}

void TPropertyEditor::SetStrValue(const std::string& Value) {
  if (!FProp.Set) throw EConvertError(FProp.Name + " is read-only");
  FProp.Set(FInstance, TPropValue(Value));
  Modified();
}

void TPropertyEditor::Modified() {
  if (OnModified) OnModified();
}

void DefaultPropertyDrawName(TPropertyEditor& Editor, TCanvas& ACanvas, const TRect& ARect) {
  DrawCellText(ACanvas, ARect, Editor.GetName());
}

void DefaultPropertyDrawValue(TPropertyEditor& Editor, TCanvas& ACanvas, const TRect& ARect) {
  DrawCellText(ACanvas, ARect, Editor.GetValue());
}

void DefaultPropertyListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  // Copies, not references, so the caller's brush and font color can be put back after the
  // highlight has overwritten them. An unselected row is filled with the brush the caller left.
  const TBrush Brush = ACanvas.Brush();
  const TColor Text = ACanvas.Font().Color;
  if (ASelected) {
    ACanvas.Brush().Color = clHighlight;
    ACanvas.Font().Color = clHighlightText;
  }
  ACanvas.FillRect(ARect);
  DrawCellText(ACanvas, ARect, Value);
  ACanvas.Brush() = Brush;
  ACanvas.Font().Color = Text;
}

void DefaultPropertyListMeasureWidth(const std::string& Value, TCanvas& ACanvas, int& AWidth) {
  // Adds to the width the caller has put in AWidth: a text height of 13 gives 17 more.
  AWidth += ACanvas.TextHeight("M") + 4;
}

void DefaultPropertyListMeasureHeight(const std::string& Value, TCanvas& ACanvas, int& AHeight) {}

void DrawNoColorSwatch(TCanvas& ACanvas, const TRect& ARect) {
  const TBrush Brush = ACanvas.Brush();
  const TPen Pen = ACanvas.Pen();
  ACanvas.Brush().Style = TBrushStyle::bsSolid;
  ACanvas.Brush().Color = clWhite;
  ACanvas.Pen().Color = clGray;
  ACanvas.Pen().Width = 1;
  ACanvas.Rectangle(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
  // A red stroke from corner to corner, as a "none" sign.
  const int Size = std::min(ARect.Width(), ARect.Height()) - 4;
  // Climbs from bottom left to top right. In a 16 by 16 square at 0,0 Size is 12, so the stroke
  // runs from 2,13 to 13,2; the second pixel thickens it, except at the last step, where it would
  // pass the end. A square of 4 or less gets no stroke.
  for (int I = 0; I < Size; ++I) {
    ACanvas.SetPixel(ARect.Left + 2 + I, ARect.Bottom - 3 - I, clRed);
    if (I + 1 < Size) ACanvas.SetPixel(ARect.Left + 3 + I, ARect.Bottom - 3 - I, clRed);
  }
  ACanvas.Brush() = Brush;
  ACanvas.Pen() = Pen;
}

// --- TColorProperty

// No paDialog: this host has no color dialog of its own, so Edit opens
// nothing; an editor that brings one says so.
TPropertyAttributes TColorProperty::GetAttributes() { return paMultiSelect | paValueList | paRevertable; }

std::string TColorProperty::GetValue() { return ColorToString(static_cast<TColor>(GetOrdValue())); }

void TColorProperty::GetValues(const TGetStrProc& Proc) { GetColorValues(Proc); }

void TColorProperty::SetValue(const std::string& Value) { SetOrdValue(StringToColor(Value)); }

void TColorProperty::PropDrawName(TCanvas& ACanvas, const TRect& ARect, bool) {
  DefaultPropertyDrawName(*this, ACanvas, ARect);
}

void TColorProperty::PropDrawValue(TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  const std::string Value = GetValue();
  if (!Value.empty())
    ListDrawValue(Value, ACanvas, ARect, true);
  else
    DefaultPropertyDrawValue(*this, ACanvas, ARect);
}

void TColorProperty::ListMeasureWidth(const std::string& Value, TCanvas& ACanvas, int& AWidth) {
  DefaultPropertyListMeasureWidth(Value, ACanvas, AWidth);
}

void TColorProperty::ListMeasureHeight(const std::string& Value, TCanvas& ACanvas, int& AHeight) {
  DefaultPropertyListMeasureHeight(Value, ACanvas, AHeight);
}

// A square swatch as tall as the row, outlined in black, then the text.
void TColorProperty::ListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  const int Right = ARect.Left + ARect.Height();
  const TBrush Brush = ACanvas.Brush();
  const TPen Pen = ACanvas.Pen();
  // Pen and brush share a color here, so the rectangle clears the square without showing an
  // outline.
  ACanvas.Pen().Color = ACanvas.Brush().Color;
  ACanvas.Rectangle(ARect.Left, ARect.Top, Right, ARect.Bottom);
  TColor Color = clNone;
  try {
    // The web look-up is used here too, because TIWColorProperty inherits this drawing and its
    // values include web color names. Text that is no color leaves clNone and gets the no-color
    // sign.
    Color = StringToIWColor(Value);
  } catch (const EConvertError&) {
  }
  if (Color == clNone) {
    DrawNoColorSwatch(ACanvas, Rect(ARect.Left, ARect.Top, Right, ARect.Bottom));
  } else {
    ACanvas.Brush().Color = Color;
    ACanvas.Pen().Color = clBlack;
    ACanvas.Rectangle(ARect.Left + 1, ARect.Top + 1, Right - 1, ARect.Bottom - 1);
  }
  // Restored before the text is drawn, because an unselected row fills its background with the
  // canvas brush.
  ACanvas.Brush() = Brush;
  ACanvas.Pen() = Pen;
  DefaultPropertyListDrawValue(Value, ACanvas, Rect(Right, ARect.Top, ARect.Right, ARect.Bottom), ASelected);
}

// --- TIWColorProperty

std::string TIWColorProperty::GetValue() { return IWColorToString(static_cast<TIWColor>(GetOrdValue())); }

void TIWColorProperty::GetValues(const TGetStrProc& Proc) {
  TColorProperty::GetValues(Proc);
  GetIWColorValues(Proc);
}

void TIWColorProperty::SetValue(const std::string& Value) { SetOrdValue(StringToIWColor(Value)); }

// --- registration

void RegisterPropertyEditor(TPropKind PropertyType, const TClass* ComponentClass, const std::string& PropertyName,
                            TPropertyEditorClass EditorClass) {
  // Refused here, because an empty Create would otherwise fail much later, when an editor is asked
  // for.
  if (!EditorClass.Create) throw EConvertError("no property editor to register for " + PropertyName);
  Registrations().push_back({PropertyType, ComponentClass, PropertyName, std::move(EditorClass)});
}

const std::vector<TPropertyEditorRegistration>& PropertyEditorRegistrations() { return Registrations(); }

const TPropertyEditorClass& GetPropertyEditorClass(const TPersistent& Instance, const TPropInfo& Prop) {
  static const TPropertyEditorClass Plain = PropertyEditorClass<TPropertyEditor>("TPropertyEditor");
  static const TPropertyEditorClass Color = PropertyEditorClass<TIWColorProperty>("TIWColorProperty");
  const TPropertyEditorRegistration* Best = nullptr;
  int BestRank = -1;
  const TClass& Class = Instance.ClassType();
  for (const TPropertyEditorRegistration& R : Registrations()) {
    if (R.PropertyType != Prop.Kind) continue;
    if (R.ComponentClass && R.ComponentClass != &Class) continue;
    if (!R.PropertyName.empty() && !SameText(R.PropertyName, Prop.Name)) continue;
    // A name registered for every class (2) beats a class registered for all its properties (1),
    // and both together (3) beat either. The >= below lets a later registration replace an earlier
    // one of equal rank.
    const int Rank = (R.PropertyName.empty() ? 0 : 2) + (R.ComponentClass ? 1 : 0);
    if (Rank >= BestRank) {
      Best = &R;
      BestRank = Rank;
    }
  }
  // The reference points into the registration list, and a later RegisterPropertyEditor may move
  // that list's elements, so use it at once or copy it.
  if (Best) return Best->EditorClass;
  return Prop.Kind == TPropKind::Color ? Color : Plain;
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(TPersistent& Instance, const TPropInfo& Prop) {
  return GetPropertyEditorClass(Instance, Prop).Create(Instance, Prop);
}

}  // namespace tapkit
