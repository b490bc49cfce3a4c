/*
 * Runs a color picker with three pages: web colors, system colors, and a mixer with a custom
 * palette. A click in any grid goes through SetSelectedIdentifier, which holds the result the
 * caller reads back after OK. The mixer keeps one color in two forms, hue/saturation/brightness
 * and red/green/blue; an edit to either recomputes the other and the picked color. Because writing
 * to a box or the slider can fire its change handler, such writes are made under the
 * FIsInternalUICommand guard. Mixing changes only the picked color; it becomes the selection after
 * it has been added to the palette and clicked there.
 */
#include "IWQVOMOBILEDsnColorDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

namespace {

constexpr int WebCols = 12, WebRows = 12, SysCols = 9, SysRows = 6;

void FillCell(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush().Color = Color;
  C.Brush().Style = TBrushStyle::bsSolid;
  C.FillRect(R);
}

// White with a black cross from corner to corner: a cell with no color.
void CrossCell(TCanvas& C, const TRect& R) {
  // The pen is reset after the fill, so the cross does not depend on what was drawn before.
  FillCell(C, R, clWhite);
  C.Pen() = TPen{};
  C.MoveTo(R.Left, R.Top);
  C.LineTo(R.Right, R.Bottom);
  C.MoveTo(R.Right - 1, R.Top);
  C.LineTo(R.Left - 1, R.Bottom);
}

// A number as the dialog reads identifiers and palette entries: decimal,
// or hexadecimal after "$", within 32 bits.
bool TryColorNumber(const std::string& S, TColor& Color) {
  // Parsed in 64 bits so that signed and unsigned spellings both fit: -16777211 and $FF000005 give
  // the same color.
  int64_t V;
  if (!TryStrToInt64(S, V) || V < INT32_MIN || V > UINT32_MAX) return false;
  Color = static_cast<TColor>(static_cast<uint32_t>(V));
  return true;
}

// Keeps a position in 0..Range - 1, so 200 with a range of 200 becomes 199.
int ClampTo(int64_t V, int Range) { return static_cast<int>(std::clamp<int64_t>(V, 0, Range - 1)); }

}  // namespace

int HSBtoRGB(double Brightness, double Saturation, double Hue) {
  const double V = Brightness * 255 + 0.5;
  int R = 0, G = 0, B = 0;
  if (Saturation == 0) {
    R = G = B = static_cast<int>(V);
  } else {
    const double E = (Hue - std::floor(Hue)) * 6;
    const double F = E - std::floor(E);
    const double P = Brightness * (1 - Saturation) * 255 + 0.5;
    const double Q = Brightness * (1 - Saturation * F) * 255 + 0.5;
    const double T = Brightness * (1 - Saturation * (1 - F)) * 255 + 0.5;
    double Rf = 0, Gf = 0, Bf = 0;
    switch (static_cast<int>(E)) {
      case 0: Rf = V, Gf = T, Bf = P; break;
      case 1: Rf = Q, Gf = V, Bf = P; break;
      case 2: Rf = P, Gf = V, Bf = T; break;
      case 3: Rf = P, Gf = Q, Bf = V; break;
      case 4: Rf = T, Gf = P, Bf = V; break;
      case 5: Rf = V, Gf = P, Bf = Q; break;
      default: break;
    }
    R = static_cast<int>(Rf);
    G = static_cast<int>(Gf);
    B = static_cast<int>(Bf);
  }
  return R | G << 8 | B << 16;
}

// Takes components from 0 to 255 and returns fractions. The largest component picks the third of
// the color circle, and the distances of the other two from it place the hue inside that third.
void RGBtoHSB(int Red, int Green, int Blue, double& Hue, double& Saturation, double& Brightness) {
  const int Max = std::max({Red, Green, Blue}), Min = std::min({Red, Green, Blue});
  const double Delta = Max - Min;
  Saturation = Max == 0 ? 0 : Delta / Max;
  Brightness = Max / 255.0;
  // Grays and black leave here with hue 0; going on would divide by a Delta of zero.
  if (Saturation == 0) {
    Hue = 0;
    return;
  }
  const double Rc = (Max - Red) / Delta, Gc = (Max - Green) / Delta, Bc = (Max - Blue) / Delta;
  if (Red == Max)
    Hue = Bc - Gc;
  else if (Green == Max)
    Hue = 2 + Rc - Bc;
  else
    Hue = 4 + Gc - Rc;
  Hue /= 6;
  // Reds that lean to blue come out negative: (255, 0, 128) gives about -0.084, which wraps to
  // 0.916.
  if (Hue < 0) Hue += 1;
}

// Sets the guard for one write and puts back what it was, however the
// write ends.
class TIWQVOMOBILEColorForm::TInternalCommand {
 public:
  // Saving the former value, instead of clearing the flag at the end, lets guards nest.
  explicit TInternalCommand(TIWQVOMOBILEColorForm& F) : FFlag(F.FIsInternalUICommand), FWas(FFlag) { FFlag = true; }
  ~TInternalCommand() { FFlag = FWas; }
  TInternalCommand(const TInternalCommand&) = delete;
  TInternalCommand& operator=(const TInternalCommand&) = delete;

 private:
  // Must stay declared before FWas, which is initialized by reading through this reference.
  bool& FFlag;
  bool FWas;
};

// Keeps the caller's list by pointer, so that list must outlive the dialog. BuildWidgets has to
// run first, since FormCreate sizes and fills the widgets it makes.
TIWQVOMOBILEColorForm::TIWQVOMOBILEColorForm(TStrings* CustomProperties)
    : TDialogForm("TIWColor Editor", 385, 453), FCustomColors(CustomProperties) {
  BuildWidgets();
  FormCreate();
}

TIWQVOMOBILEColorForm::~TIWQVOMOBILEColorForm() = default;

// Creates the widgets and wires their handlers, which capture this. Some of them read FSysColors,
// which exists only once FormCreate has run.
void TIWQVOMOBILEColorForm::BuildWidgets() {
  PageControl1 = new TPageControl(this);
  PageControl1->SetBounds(8, 8, 369, 337);

  TabSheetWeb = new TTabSheet(PageControl1, "Web Colors");
  WebColorsGrid = new TDrawGrid(TabSheetWeb, WebCols, WebRows);
  WebColorsGrid->SetBounds(0, 1, 305, 305);
  WebColorsGrid->OnDrawCell = [this](TDrawGrid& G, int C, int R, const TRect& Rect, unsigned) { DrawWebCell(G, C, R, Rect); };
  // Cells are numbered row by row, so row 2, column 3 is color 27. Cells past the last color
  // cannot be selected.
  WebColorsGrid->OnSelectCell = [](TDrawGrid&, int C, int R, bool& CanSelect) {
    CanSelect = R * WebCols + C < IWWebColorCount();
  };
  WebColorsGrid->OnClick = [this](TWidget&) {
    const int I = WebColorsGrid->Row() * WebCols + WebColorsGrid->Col();
    if (I < IWWebColorCount()) SetSelectedIdentifier(WebName(I));
  };
  WebColorsGrid->OnMouseMove = [this](TWidget&, TShiftState, int X, int Y) {
    int C, R;
    WebColorsGrid->MouseToCell(X, Y, C, R);
    // A negative column means the pointer is over no cell, which clears the hint.
    StatusBar1->SimpleText = C < 0 ? std::string() : WebName(R * WebCols + C);
  };

  TabSheetSys = new TTabSheet(PageControl1, "System Colors");
  SysColorsGrid = new TDrawGrid(TabSheetSys, SysCols, SysRows);
  SysColorsGrid->SetBounds(0, 0, 229, 153);
  SysColorsGrid->OnDrawCell = [this](TDrawGrid& G, int C, int R, const TRect& Rect, unsigned) { DrawSysCell(G, C, R, Rect); };
  SysColorsGrid->OnSelectCell = [this](TDrawGrid&, int C, int R, bool& CanSelect) {
    CanSelect = R * SysCols + C < FSysColors->Count();
  };
  SysColorsGrid->OnClick = [this](TWidget&) {
    const int I = SysColorsGrid->Row() * SysCols + SysColorsGrid->Col();
    if (I < FSysColors->Count()) SetSelectedIdentifier((*FSysColors)[I]);
  };
  SysColorsGrid->OnMouseMove = [this](TWidget&, TShiftState, int X, int Y) {
    int C, R;
    SysColorsGrid->MouseToCell(X, Y, C, R);
    StatusBar1->SimpleText = C < 0 ? std::string() : SysName(R * SysCols + C);
  };

  TabSheet1 = new TTabSheet(PageControl1, "Custom Colors");
  PaintBoxColor = new TPaintBox(TabSheet1);
  PaintBoxColor->SetBounds(0, 8, 105, 105);
  PaintBoxColor->OnPaint = [this](TPaintBox& B) { PaintColorField(B); };
  PaintBoxColor->OnMouseDown = [this](TWidget&, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // FieldMouse acts only when ssLeft is set, so it is added here; a press and a drag then share
    // one path.
    if (Button == TMouseButton::mbLeft) FieldMouse(Shift | ssLeft, X, Y);
  };
  PaintBoxColor->OnMouseMove = [this](TWidget&, TShiftState Shift, int X, int Y) { FieldMouse(Shift, X, Y); };

  TrackBright = new TTrackBar(TabSheet1);
  TrackBright->SetBounds(240, 8, 33, 225);
  TrackBright->OnChange = [this](TWidget&) { TrackBrightChange(); };

  // Each box with its label, right-aligned against it.
  auto Box = [this](int Y, const char* Caption) {
    auto* E = new TEdit(TabSheet1);
    E->SetBounds(320, Y, 33, 21);
    // Created at 0 first because its width is needed to place it; its right edge then lands at
    // 316, 4 short of the box.
    auto* L = new TLabel(TabSheet1, 0, Y + 4, Caption);
    L->SetBounds(316 - L->Width(), Y + 4, L->Width(), L->Height());
    return E;
  };
  EditHue = Box(8, "Hue:");
  EditSat = Box(32, "Sat:");
  EditBright = Box(56, "Lum:");
  editRed = Box(88, "Red:");
  editGreen = Box(112, "Green:");
  editBlue = Box(136, "Blue:");
  // Each handler hands over its box, the field behind it and that field's exclusive upper limit,
  // so one routine serves three boxes.
  EditHue->OnChange = [this](TWidget&) { EditHSBChange(*EditHue, FHue, HueRange); };
  EditSat->OnChange = [this](TWidget&) { EditHSBChange(*EditSat, FSat, SatRange); };
  EditBright->OnChange = [this](TWidget&) { EditHSBChange(*EditBright, FBright, BrightRange); };
  editRed->OnChange = [this](TWidget&) { EditRGBChange(*editRed, FRed, RedRange); };
  editGreen->OnChange = [this](TWidget&) { EditRGBChange(*editGreen, FGreen, GreenRange); };
  editBlue->OnChange = [this](TWidget&) { EditRGBChange(*editBlue, FBlue, BlueRange); };

  new TLabel(TabSheet1, 280, 160, "Picked Color:");
  PaintBoxPickedColor = new TPaintBox(TabSheet1);
  PaintBoxPickedColor->SetBounds(280, 176, 25, 25);
  PaintBoxPickedColor->OnPaint = [this](TPaintBox& B) {
    FillCell(B.Canvas(), Rect(0, 0, B.Width() - 1, B.Height() - 1), FPickedColor);
  };
  ButtonAdd = new TButton(TabSheet1, "Add");
  ButtonAdd->SetBounds(280, 204, 75, 25);
  ButtonAdd->OnClick = [this](TWidget&) { AddCustomColor(); };

  GridCustomColors = new TDrawGrid(TabSheet1, CustomColorCols, CustomColorRows);
  GridCustomColors->SetBounds(0, 240, 353, 53);
  GridCustomColors->OnDrawCell = [this](TDrawGrid& G, int C, int R, const TRect& Rect, unsigned) {
    DrawCustomCell(G, C, R, Rect);
  };
  // The clicked cell is also the one that AddCustomColor overwrites, as it reads the grid's
  // current row and column.
  GridCustomColors->OnClick = [this](TWidget&) {
    const int I = GridCustomColors->Row() * CustomColorCols + GridCustomColors->Col();
    if (I < FCustomColors->Count() && !(*FCustomColors)[I].empty()) SetSelectedIdentifier((*FCustomColors)[I]);
  };

  LabelSelection = new TLabel(this, 8, 368, "Selection:");
  PaintBoxSelection = new TPaintBox(this);
  PaintBoxSelection->SetBounds(64, 362, 25, 25);
  PaintBoxSelection->OnPaint = [this](TPaintBox& B) {
    if (!FSelectedIdentifier.empty())
      FillCell(B.Canvas(), Rect(0, 0, B.Width() - 1, B.Height() - 1), FSelectedColor);
  };
  LabelIdent = new TLabel(this, 104, 368, "Identifier: ");

  Button1 = new TButton(this, "&OK");
  Button1->SetBounds(209, 401, 75, 25);
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button1->Anchors = akRight | akBottom;
  Button2 = new TButton(this, "&Cancel");
  Button2->SetBounds(305, 401, 75, 25);
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button2->Anchors = akRight | akBottom;

  StatusBar1 = new TStatusBar(this);
  OnMouseMove = [this](TWidget&, TShiftState, int, int) { StatusBar1->SimpleText.clear(); };

  PageControl1->SetActivePageIndex(2);
}

void TIWQVOMOBILEColorForm::FormCreate() {
  // The extra 2 leave a one-pixel frame on each side, so color pixels start at 1.
  PaintBoxColor->SetSize(HueRange + 2, SatRange + 2);
  {
    // Without the guard, a change event raised by the new range would copy the slider's position
    // into FBright.
    TInternalCommand Internal(*this);
    TrackBright->SetRange(0, BrightRange - 1);
    TrackBright->Frequency = 10;
  }
  FHue = 0;
  FSat = 0;
  // About three quarters of the range, close to the 0.75 at which the field is painted.
  FBright = BrightRange / 2 + BrightRange / 4;
  ShowHSB();
  RecalcFromHSB();

  FSysColors = std::make_unique<TStringList>();
  // With no list from the caller the palette belongs to the dialog and goes with it.
  if (!FCustomColors) {
    FOwnCustomColors = std::make_unique<TStringList>();
    FCustomColors = FOwnCustomColors.get();
  }
  while (FCustomColors->Count() < CustomColorCount) FCustomColors->Add("");
  GetColorValues([this](const std::string& Name) { FSysColors->Add(Name); });
}

// Accepts a color name or a number. Bad input throws before any member changes, so the former
// selection stays. A name only updates the selection, while a number is also loaded into the mixer
// and brings its page forward.
void TIWQVOMOBILEColorForm::SetSelectedIdentifier(const std::string& Value) {
  TColor Color;
  const bool Named = IdentToIWColor(Value, Color);
  if (!Named && !TryColorNumber(Value, Color))
    throw EConvertError("'" + Value + "' is neither a color name nor a number");
  FSelectedIdentifier = Value;
  LabelIdent->SetCaption("Identifier: " + Value);
  FSelectedColor = Color;
  if (!Named) {
    if (PageControl1->ActivePageIndex() != 2) PageControl1->SetActivePageIndex(2);
    FRed = Color & 0xFF;
    FGreen = (Color >> 8) & 0xFF;
    FBlue = (Color >> 16) & 0xFF;
    ShowRGB();
    // Keeps the whole number, including a high byte that the three components leave out. This is
    // why UpdateHSBFromRGB is called below and not RecalcFromRGB, which would rebuild the picked
    // color from the components.
    FPickedColor = Color;
    PaintBoxPickedColor->Repaint();
    UpdateHSBFromRGB();
    DrawMarker();
  }
  PaintBoxSelection->Repaint();
}

void TIWQVOMOBILEColorForm::ShowHSB() {
  TInternalCommand Internal(*this);
  EditHue->SetText(IntToStr(FHue));
  EditSat->SetText(IntToStr(FSat));
  EditBright->SetText(IntToStr(FBright));
  TrackBright->SetPosition(FBright);
}

void TIWQVOMOBILEColorForm::ShowRGB() {
  TInternalCommand Internal(*this);
  editRed->SetText(IntToStr(FRed));
  editGreen->SetText(IntToStr(FGreen));
  editBlue->SetText(IntToStr(FBlue));
}

// Goes one way, from the HSB positions to RGB. It does not convert back, since rounding could
// shift the positions the user has just set.
void TIWQVOMOBILEColorForm::RecalcFromHSB() {
  FPickedColor = HSBtoRGB(double(FBright) / BrightRange, double(FSat) / SatRange, double(FHue) / HueRange);
  FRed = FPickedColor & 0xFF;
  FGreen = (FPickedColor >> 8) & 0xFF;
  FBlue = (FPickedColor >> 16) & 0xFF;
  ShowRGB();
  PaintBoxPickedColor->Repaint();
}

// Rounding can reach the end of a range (a saturated color gives 200);
// positions stay inside it, where the field and the boxes can show them.
void TIWQVOMOBILEColorForm::UpdateHSBFromRGB() {
  double H, S, B;
  RGBtoHSB(FRed, FGreen, FBlue, H, S, B);
  // The hue, saturation and brightness fractions are scaled to whole positions, the form in which
  // the boxes, slider and marker use them.
  FHue = ClampTo(Round(HueRange * H), HueRange);
  FSat = ClampTo(Round(SatRange * S), SatRange);
  FBright = ClampTo(Round(BrightRange * B), BrightRange);
  ShowHSB();
}

void TIWQVOMOBILEColorForm::RecalcFromRGB() {
  UpdateHSBFromRGB();
  // Same byte order as HSBtoRGB: 255, 128, 0 gives 255 + 32768 = 33023, or $000080FF.
  FPickedColor = FRed + FGreen * 256 + FBlue * 65536;
  PaintBoxPickedColor->Repaint();
}

// Moves the cross on the field to the current hue and saturation, so both must be set before the
// call. It does nothing until the field has been painted once.
void TIWQVOMOBILEColorForm::DrawMarker() {
  if (!FIsMarkerEnabled) return;
  TCanvas& C = PaintBoxColor->Canvas();
  const TPen Pen = C.Pen();
  // This mode inverts the pixels beneath, so drawing the same cross a second time erases it and no
  // part of the field need be repainted.
  C.Pen().Mode = TPenMode::pmNot;
  C.Pen().Color = clBlack;
  auto Cross = [&C](int X, int Y) {
    C.MoveTo(X, Y - 10);
    C.LineTo(X, Y + 10);
    C.MoveTo(X - 10, Y);
    C.LineTo(X + 10, Y);
  };
  // FX and FY hold the cross now on screen, with -1 in both for none; it is erased here before
  // they are overwritten.
  if (FX != -1 || FY != -1) Cross(FX, FY);
  FX = FHue + 1;
  // Saturation grows upward, so a higher value has a smaller Y. FieldMouse uses the inverse of
  // these two formulas.
  FY = SatRange - FSat;
  Cross(FX, FY);
  C.Pen() = Pen;
}

void TIWQVOMOBILEColorForm::PaintColorField(TPaintBox& Box) {
  TCanvas& C = Box.Canvas();
  C.Pen() = TPen{};
  C.Pen().Color = clWhite;
  C.Brush().Style = TBrushStyle::bsClear;
  C.Rectangle(0, 0, Box.Width(), Box.Height());
  C.Brush().Style = TBrushStyle::bsSolid;
  // The field is always drawn at brightness 0.75, whatever FBright is, so moving the slider does
  // not require repainting it.
  for (int S = SatRange - 1; S >= 0; --S)
    for (int H = 0; H < HueRange; ++H)
      C.SetPixel(H + 1, SatRange - S, HSBtoRGB(0.75, double(S) / SatRange, double(H) / HueRange));
  FIsMarkerEnabled = true;
  // The repaint has wiped out the old cross. Were its position kept, DrawMarker would invert it
  // again and leave a stray one.
  FX = FY = -1;
  DrawMarker();
}

void TIWQVOMOBILEColorForm::FieldMouse(TShiftState Shift, int X, int Y) {
  if (!(Shift & ssLeft)) return;
  // Ignores the frame and points outside. What passes is X from 1 to HueRange and Y from 1 to
  // SatRange, which keeps FHue and FSat within 0..range - 1.
  if (X <= 0 || X > PaintBoxColor->Width() - 2 || Y <= 0 || Y > PaintBoxColor->Height() - 2) return;
  FHue = X - 1;
  FSat = SatRange - Y;
  DrawMarker();
  RecalcFromHSB();
  // Guarded because the color is already recomputed, and the box handlers would do it again.
  // Brightness is untouched, so its box needs no update.
  TInternalCommand Internal(*this);
  EditHue->SetText(IntToStr(FHue));
  EditSat->SetText(IntToStr(FSat));
}

// Handles typing in the hue, saturation and brightness boxes. An empty box is left alone so that
// the user can clear it and type anew; other text that is not a number in range is replaced by the
// last good value.
void TIWQVOMOBILEColorForm::EditHSBChange(TEdit& Edit, int& Value, int Range) {
  if (FIsInternalUICommand || Edit.Text().empty()) return;
  int V;
  if (!TryStrToInt(Edit.Text(), V) || V < 0 || V >= Range) {
    TInternalCommand Internal(*this);
    Edit.SetText(IntToStr(Value));
    return;
  }
  Value = V;
  RecalcFromHSB();
  // Brightness has no place on the field, so it moves the slider; hue and saturation move the
  // marker.
  if (&Edit == EditBright) {
    TInternalCommand Internal(*this);
    TrackBright->SetPosition(FBright);
  } else {
    DrawMarker();
  }
}

// The RGB counterpart of EditHSBChange. The marker is drawn last because RecalcFromRGB first has
// to derive the new hue and saturation.
void TIWQVOMOBILEColorForm::EditRGBChange(TEdit& Edit, int& Value, int Range) {
  if (FIsInternalUICommand || Edit.Text().empty()) return;
  int V;
  if (!TryStrToInt(Edit.Text(), V) || V < 0 || V >= Range) {
    TInternalCommand Internal(*this);
    Edit.SetText(IntToStr(Value));
    return;
  }
  Value = V;
  RecalcFromRGB();
  DrawMarker();
}

// Copies a slider move to the brightness box under the guard, then recomputes once.
void TIWQVOMOBILEColorForm::TrackBrightChange() {
  if (FIsInternalUICommand) return;
  FBright = TrackBright->Position();
  {
    TInternalCommand Internal(*this);
    EditBright->SetText(IntToStr(FBright));
  }
  RecalcFromHSB();
}

// Stores the picked color in the grid's current cell, replacing what was there. The list is padded
// first if it is too short for that index. When the caller supplied the list, the change is made
// there at once and does not wait for OK.
void TIWQVOMOBILEColorForm::AddCustomColor() {
  const int I = GridCustomColors->Row() * CustomColorCols + GridCustomColors->Col();
  char Text[16];
  // Writes the "$" form that TryColorNumber reads back, such as $000080FF; its nine characters and
  // the terminator fit the buffer.
  std::snprintf(Text, sizeof Text, "$%08X", static_cast<unsigned>(FPickedColor));
  while (FCustomColors->Count() <= I) FCustomColors->Add("");
  FCustomColors->Put(I, Text);
}

// Past the last color the name is empty, so hovering over a spare cell shows no hint.
std::string TIWQVOMOBILEColorForm::WebName(int Index) const {
  return Index < IWWebColorCount() ? std::string(IWWebColor(Index).Name) : std::string();
}

std::string TIWQVOMOBILEColorForm::SysName(int Index) const {
  return Index < FSysColors->Count() ? (*FSysColors)[Index] : std::string();
}

void TIWQVOMOBILEColorForm::DrawWebCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect) {
  const int I = ARow * WebCols + ACol;
  if (I < IWWebColorCount())
    FillCell(*Grid.Canvas(), Rect, IWWebColor(I).Value);
  else
    CrossCell(*Grid.Canvas(), Rect);
}

void TIWQVOMOBILEColorForm::DrawSysCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect) {
  const int I = ARow * SysCols + ACol;
  TColor Color;
  // A name that cannot be resolved to a color is crossed out like a cell past the end.
  if (I < FSysColors->Count() && IdentToColor((*FSysColors)[I], Color))
    FillCell(*Grid.Canvas(), Rect, Color);
  else
    CrossCell(*Grid.Canvas(), Rect);
}

void TIWQVOMOBILEColorForm::DrawCustomCell(TDrawGrid& Grid, int ACol, int ARow, const TRect& Rect) {
  const int I = ARow * CustomColorCols + ACol;
  TColor Color;
  // Palette entries are read as numbers only; one that does not parse is drawn as a crossed cell.
  if (I < FCustomColors->Count() && TryColorNumber((*FCustomColors)[I], Color))
    FillCell(*Grid.Canvas(), Rect, Color);
  else
    CrossCell(*Grid.Canvas(), Rect);
}

}  // namespace tapkit
