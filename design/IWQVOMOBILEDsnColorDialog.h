// The color picker dialog of the color property editor: the framework's
// web colors, the system colors, and a hue/saturation/brightness picker
// with a small palette of remembered custom colors.
#pragma once

#include <memory>
#include <string>

#include "ide/Widgets.h"
#include "rtl/Classes.h"

namespace tapkit {

// Picker ranges: positions 0 .. range - 1.
inline constexpr int HueRange = 200;
inline constexpr int SatRange = 200;
inline constexpr int BrightRange = 200;
inline constexpr int RedRange = 256;
inline constexpr int GreenRange = 256;
inline constexpr int BlueRange = 256;

// The custom palette has one entry per cell of its grid.
inline constexpr int CustomColorCols = 14;
inline constexpr int CustomColorRows = 2;
inline constexpr int CustomColorCount = CustomColorCols * CustomColorRows;

// Brightness, saturation and hue each 0..1; the result is 0x00BBGGRR.
int HSBtoRGB(double Brightness, double Saturation, double Hue);
// Components 0..255; hue, saturation and brightness come back in 0..1.
void RGBtoHSB(int Red, int Green, int Blue, double& Hue, double& Saturation, double& Brightness);

class TIWQVOMOBILEColorForm : public TDialogForm {
 public:
  // CustomProperties is the palette to show and add to; it stays the
  // caller's. Without one the dialog keeps a palette of its own.
  explicit TIWQVOMOBILEColorForm(TStrings* CustomProperties);
  ~TIWQVOMOBILEColorForm() override;

  const std::string& SelectedIdentifier() const { return FSelectedIdentifier; }
  // A color name the framework knows, or a number (decimal, or hexadecimal
  // after "$"), which also sets the picker. Raises EConvertError, changing
  // nothing, for text that is neither.
  void SetSelectedIdentifier(const std::string& Value);

  TColor SelectedColor() const { return FSelectedColor; }
  TColor PickedColor() const { return FPickedColor; }
  int Hue() const { return FHue; }
  int Sat() const { return FSat; }
  int Bright() const { return FBright; }
  int Red() const { return FRed; }
  int Green() const { return FGreen; }
  int Blue() const { return FBlue; }
  TStrings& CustomColors() const { return *FCustomColors; }
  const TStringList& SysColors() const { return *FSysColors; }
  // Where the marker was last drawn; -1, -1 when none.
  TPoint MarkerAt() const { return TPoint{FX, FY}; }

  // The widgets, as the form lays them out.
  TPageControl* PageControl1;
  TTabSheet* TabSheetWeb;
  TDrawGrid* WebColorsGrid;
  TTabSheet* TabSheetSys;
  TDrawGrid* SysColorsGrid;
  TTabSheet* TabSheet1;
  TPaintBox* PaintBoxColor;
  TTrackBar* TrackBright;
  TEdit* EditHue;
  TEdit* EditSat;
  TEdit* EditBright;
  TEdit* editRed;
  TEdit* editGreen;
  TEdit* editBlue;
  TPaintBox* PaintBoxPickedColor;
  TButton* ButtonAdd;
  TDrawGrid* GridCustomColors;
  TLabel* LabelSelection;
  TPaintBox* PaintBoxSelection;
  TLabel* LabelIdent;
  TStatusBar* StatusBar1;
  TButton* Button1;
  TButton* Button2;

 private:
  void FormCreate();
  void BuildWidgets();

  // Writes into the dialog's own boxes and trackbar, which their change
  // handlers must not take for the user's.
  class TInternalCommand;
  void ShowHSB();
  void ShowRGB();
  void RecalcFromHSB();
  void RecalcFromRGB();
  void UpdateHSBFromRGB();
  void DrawMarker();

  void PaintColorField(TPaintBox& Box);
  void FieldMouse(TShiftState Shift, int X, int Y);
  void EditHSBChange(TEdit& Edit, int& Value, int Range);
  void EditRGBChange(TEdit& Edit, int& Value, int Range);
  void TrackBrightChange();
  void AddCustomColor();

  void DrawWebCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect);
  void DrawSysCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect);
  void DrawCustomCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect);
  std::string WebName(int Index) const;
  std::string SysName(int Index) const;

  int FBlue = 0;
  int FRed = 0;
  int FGreen = 0;
  bool FIsInternalUICommand = false;
  std::unique_ptr<TStringList> FSysColors;
  TStrings* FCustomColors;
  std::string FSelectedIdentifier;
  TColor FSelectedColor = 0;
  int FHue = 0;
  int FSat = 0;
  int FBright = 0;
  TColor FPickedColor = 0;
  int FX = -1;
  int FY = -1;
  bool FIsMarkerEnabled = false;
  std::unique_ptr<TStringList> FOwnCustomColors;
};

}  // namespace tapkit
