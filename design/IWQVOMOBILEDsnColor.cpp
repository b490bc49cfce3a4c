/*
 * Lets a designer choose a color property by name, by number or in a modal picker, and paints a
 * swatch beside the value. Text goes through the framework's web color names first and falls back
 * to the inherited color editor. Both paint paths end in ListDrawValue, which asks
 * SwatchBorderColor for an outline. The picker works directly on the one shared custom palette, so
 * colors added there stay even when the dialog is cancelled.
 */
#include "IWQVOMOBILEDsnColor.h"

#include <memory>

#include "IWQVOMOBILEDsnColorDialog.h"
#include "web/Colors.h"

namespace tapkit {

namespace {

// Made at load and freed at unload, with the library's own statics.
const std::unique_ptr<TStringList> CustomColors = std::make_unique<TStringList>();

}  // namespace

TStringList& IWQVOMOBILECustomColors() { return *CustomColors; }

// One component above 192 is enough: pure blue, 0xFF0000, gets black, while 0xC0C0C0 has exactly
// 192 in each and does not.
TColor SwatchBorderColor(TColor RGB, bool Selected) {
  if ((RGB & 0xFF) > 192 || ((RGB >> 8) & 0xFF) > 192 || ((RGB >> 16) & 0xFF) > 192) return clBlack;
  return Selected ? clWhite : RGB;
}

void TIWQVOMOBILEColorEditor::Edit() {
  auto Dialog = std::make_unique<TIWQVOMOBILEColorForm>(&IWQVOMOBILECustomColors());
  Dialog->SetSelectedIdentifier(GetValue());
  if (Dialog->ShowModal() == mrOk) SetValue(Dialog->SelectedIdentifier());
}

TPropertyAttributes TIWQVOMOBILEColorEditor::GetAttributes() { return TColorProperty::GetAttributes() | paDialog; }

std::string TIWQVOMOBILEColorEditor::GetValue() { return IWColorToString(static_cast<TIWColor>(GetOrdValue())); }

void TIWQVOMOBILEColorEditor::GetValues(const TGetStrProc& Proc) {
  TColorProperty::GetValues(Proc);
  GetIWColorValues(Proc);
}

void TIWQVOMOBILEColorEditor::SetValue(const std::string& Value) {
  TIWColor Color;
  if (IdentToIWColor(Value, Color))
    SetOrdValue(Color);
  else
    TColorProperty::SetValue(Value);
}

void TIWQVOMOBILEColorEditor::PropDrawName(TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  TColorProperty::PropDrawName(ACanvas, ARect, ASelected);
}

// Passes true as the selected flag whatever ASelected is, so a dark swatch here has a white
// outline.
void TIWQVOMOBILEColorEditor::PropDrawValue(TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  const std::string Value = GetValue();
  if (!Value.empty())
    ListDrawValue(Value, ACanvas, ARect, true);
  else
    DefaultPropertyDrawValue(*this, ACanvas, ARect);
}

void TIWQVOMOBILEColorEditor::ListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect,
                                            bool ASelected) {
  // The swatch is square: for a row from (0, 0) to (100, 16), Right is 16, the colored part spans
  // 1 to 15 and the text starts at 16.
  const int Right = ARect.Left + (ARect.Bottom - ARect.Top);
  const TColor PenColor = ACanvas.Pen().Color, BrushColor = ACanvas.Brush().Color;
  ACanvas.Pen().Color = ACanvas.Brush().Color;
  ACanvas.Rectangle(ARect.Left, ARect.Top, Right, ARect.Bottom);
  ACanvas.Brush().Color = StringToIWColor(Value);
  // ColorToRGB comes first because the border test reads plain red, green and blue bytes.
  ACanvas.Pen().Color = SwatchBorderColor(ColorToRGB(ACanvas.Brush().Color), ASelected);
  ACanvas.Rectangle(ARect.Left + 1, ARect.Top + 1, Right - 1, ARect.Bottom - 1);
  // Restored before the text is drawn, so that it uses the caller's brush and pen.
  ACanvas.Brush().Color = BrushColor;
  ACanvas.Pen().Color = PenColor;
  DefaultPropertyListDrawValue(Value, ACanvas, Rect(Right, ARect.Top, ARect.Right, ARect.Bottom), ASelected);
}

}  // namespace tapkit
