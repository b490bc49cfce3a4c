// The color property editor of the appearance colors: the framework's web
// color names in its list, a swatch beside every value, and the picker
// dialog behind "...".
#pragma once

#include "ide/PropertyEditors.h"
#include "rtl/Classes.h"

namespace tapkit {

class TIWQVOMOBILEColorEditor : public TColorProperty {
 public:
  using TColorProperty::TColorProperty;

  // Opens the picker on the current value; OK writes what it returns.
  void Edit() override;
  // The inherited attributes and a dialog, which Edit opens.
  TPropertyAttributes GetAttributes() override;
  // A name where the framework has one, otherwise a number.
  std::string GetValue() override;
  // The plain color names, then the framework's web colors.
  void GetValues(const TGetStrProc& Proc) override;
  // A framework color name, else whatever the plain color editor takes.
  void SetValue(const std::string& Value) override;

  void PropDrawName(TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
  void PropDrawValue(TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
  // A swatch as tall as the row, outlined in black when the color is light
  // (a component above 192), else in white when selected and in its own
  // color when not; then the text.
  void ListDrawValue(const std::string& Value, TCanvas& ACanvas, const TRect& ARect, bool ASelected) override;
};

// The pen color of a swatch's outline, for a plain RGB color.
TColor SwatchBorderColor(TColor RGB, bool Selected);

// The custom palette every dialog of this library shows: made when the
// library is loaded, gone when it is unloaded, so that the colors added in
// one dialog are there in the next.
TStringList& IWQVOMOBILECustomColors();

}  // namespace tapkit
