// The color property editor and its picker dialog: the conversions, the
// selection by name and by number, the three grids, the edit boxes and
// their range checks, the marker, the shared custom palette, the swatch,
// Edit's OK and Cancel, and the registration.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "controls/ZUDErozoSpinner.h"
#include "tapkitdesign.h"

using namespace tapkit;

namespace {

// The centre of a grid cell, in the form's client coordinates.
TPoint CellCentre(TDrawGrid& Grid, int Col, int Row) {
  // The rectangle is in the grid's own coordinates; it is translated to the form's because the
  // mouse events below are sent to the form.
  const TRect R = Grid.CellRect(Col, Row);
  return Grid.ClientToForm(TPoint{R.Left + R.Width() / 2, R.Top + R.Height() / 2});
}

// The events go to the form and not to a widget, so the form decides who is hit. This is why a
// click aimed at a grid on a hidden page reaches nothing.
void Click(TDialogForm& Form, TPoint P) {
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
}

// The default point lies just inside the top left corner, enough for a button or an edit box. A
// grid cell needs its exact point from CellCentre.
void Click(TWidget& W, int X = 2, int Y = 2) { Click(*W.Form(), W.ClientToForm(TPoint{X, Y})); }

// Puts the focus in a box, selects its text and types over it, one key at
// a time, as a user does.
void TypeInto(TEdit& Edit, const std::string& Text) {
  // The selected text is replaced by the first key, and the box sees a change after every key, so
  // intermediate values are checked too. With an empty Text the old content just stays selected,
  // ready for a following Backspace.
  TDialogForm& Form = *Edit.Form();
  Click(Edit);
  Form.HandleKeyDown("a", ssCtrl);
  for (char C : Text) Form.HandleKeyDown(std::string(1, C), 0);
}

// Paints the whole client area anew on every call, so the pixel shows the form's present state.
TColor PixelOf(TDialogForm& Form, TWidget& W, int X, int Y) {
  const TPoint P = W.ClientToForm(TPoint{X, Y});
  return Form.PaintClient()->Pixel(P.X, P.Y);
}

// The editor of one color property, with the dialog's events given by Script.
struct TEditorFixture {
  // Declared before Editor, which works on it: the editor is thus made after the object and
  // destroyed before it.
  TIPhoneButtonAppearance Appearance;
  std::unique_ptr<TPropertyEditor> Editor;

  // Registration has to come first, or the lookup would not find this dialog's editor. Repeating
  // it for each fixture is harmless because a second call adds nothing.
  TEditorFixture() {
    ZUdErozoRegDE::Register();
    Editor = GetPropertyEditor(Appearance, *Appearance.ClassType().FindProperty("BGColor"));
  }
  // Script plays the user while the modal loop runs, so it has to close the dialog itself by a
  // button or a key. Scope must stay alive across the call to Edit. The cast is to a reference and
  // throws if another kind of dialog opens.
  void Edit(const std::function<void(TIWQVOMOBILEColorForm&)>& Script) {
    TModalLoopScope Scope([&](TDialogForm& F) {
      F.PaintClient();
      Script(dynamic_cast<TIWQVOMOBILEColorForm&>(F));
    });
    Editor->Edit();
  }
};

}  // namespace

TEST(ColorDialog, HSBToRGB) {
  struct TCase {
    double B, S, H;
    TColor Expected;
  } Cases[] = {
      {0.75, 0, 0, 0xBFBFBF},      // a grey: the truncated v of 191.75
      {1, 1, 0, 0x0000FF},         // red
      {1, 1, 1, 0x0000FF},         // a hue of 1 is 0 again
      {1, 1, 0.5, 0xFFFF00},       // sector 3: (p, q, v), cyan
      {0.5, 0.5, 0.1, 0x406680},   // sector 0, f 0.6: (128, 102, 64)
      {0.75, 1, 0.75, 0xBF0060},   // sector 4, f 0.5: (t, p, v) = (96, 0, 191)
      {0, 1, 0.3, 0x000000},       // no brightness: black
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(HSBtoRGB(C.B, C.S, C.H), C.Expected) << C.B << " " << C.S << " " << C.H;
}

// The results are fractions of 1. For (153, 102, 51) the maximum is 153 and the spread 102, so the
// brightness is 153 / 255 = 0.6, the saturation 102 / 153 and the hue (102 - 51) / 102 / 6 = 1/12.
// Grey has no spread and black no maximum to divide by; both give a hue and a saturation of 0.
TEST(ColorDialog, RGBToHSB) {
  struct TCase {
    int R, G, B;
    double H, S, Br;
  } Cases[] = {
      {255, 0, 0, 0, 1, 1},
      {0, 255, 0, 1.0 / 3, 1, 1},
      {0, 0, 255, 2.0 / 3, 1, 1},
      {255, 0, 255, 5.0 / 6, 1, 1},  // red the maximum, hue negative: turned by one
      {128, 128, 128, 0, 0, 128 / 255.0},
      {0, 0, 0, 0, 0, 0},
      {153, 102, 51, 1.0 / 12, 102 / 153.0, 0.6},
  };
  for (const TCase& C : Cases) {
    double H, S, B;
    RGBtoHSB(C.R, C.G, C.B, H, S, B);
    // Compared with a tolerance, since thirds and twelfths have no exact binary form.
    EXPECT_NEAR(H, C.H, 1e-12) << C.R << "," << C.G << "," << C.B;
    EXPECT_NEAR(S, C.S, 1e-12) << C.R << "," << C.G << "," << C.B;
    EXPECT_NEAR(B, C.Br, 1e-12) << C.R << "," << C.G << "," << C.B;
  }
}

TEST(ColorDialog, OpensOnTheCustomPageWithThePickerAtItsStart) {
  TIWQVOMOBILEColorForm Form(nullptr);
  EXPECT_EQ(Form.Caption, "TIWColor Editor");
  EXPECT_EQ(Form.ClientWidth(), 385);
  EXPECT_EQ(Form.ClientHeight(), 453);
  EXPECT_EQ(Form.PageControl1->ActivePageIndex(), 2);
  // 200 steps of hue across and of saturation down, plus a frame one pixel wide on each side.
  EXPECT_EQ(Form.PaintBoxColor->Width(), 202);
  EXPECT_EQ(Form.PaintBoxColor->Height(), 202);
  EXPECT_EQ(Form.TrackBright->Min(), 0);
  EXPECT_EQ(Form.TrackBright->Max(), 199);
  // The picker counts in two-hundredths, from 0 to 199, so 150 stands for a brightness of 0.75.
  EXPECT_EQ(Form.TrackBright->Position(), 150);
  EXPECT_EQ(Form.PickedColor(), HSBtoRGB(0.75, 0, 0));
  EXPECT_EQ(Form.EditBright->Text(), "150");
  EXPECT_EQ(Form.editRed->Text(), "191");
  EXPECT_EQ(Form.CustomColors().Count(), CustomColorCount);
  // Nothing has been painted yet, so the marker has no place; it gets one with the first painting.
  EXPECT_EQ(Form.MarkerAt(), (TPoint{-1, -1}));
  std::vector<std::string> Names;
  GetColorValues([&](const std::string& N) { Names.push_back(N); });
  // The system list holds exactly the names the framework reports, in the same order, so a cell's
  // number is also an index into that sequence.
  EXPECT_EQ(Form.SysColors().Items(), Names);
}

TEST(ColorDialog, SelectingANameKeepsThePickerAndThePage) {
  TIWQVOMOBILEColorForm Form(nullptr);
  Form.PageControl1->SetActivePageIndex(0);
  Form.SetSelectedIdentifier("clWebRed");
  EXPECT_EQ(Form.SelectedIdentifier(), "clWebRed");
  EXPECT_EQ(Form.LabelIdent->Caption(), "Identifier: clWebRed");
  EXPECT_EQ(Form.SelectedColor(), 0x0000FF);
  EXPECT_EQ(Form.PageControl1->ActivePageIndex(), 0);
  // A name sets the selection alone: hue, saturation and brightness are still the opening values
  // and do not describe red.
  EXPECT_EQ((std::vector<int>{Form.Hue(), Form.Sat(), Form.Bright()}), (std::vector<int>{0, 0, 150}));
  EXPECT_EQ(PixelOf(Form, *Form.PaintBoxSelection, 5, 5), 0x0000FF);
}

TEST(ColorDialog, SelectingANumberSetsThePickerAndTurnsToTheCustomPage) {
  // The same color in hexadecimal and in decimal: 0x33 * 65536 + 0x66 * 256 + 0x99 = 3368601. The
  // lowest byte is red, so the components are 153, 102 and 51.
  for (const std::string Number : {"$00336699", "3368601"}) {
    TIWQVOMOBILEColorForm Form(nullptr);
    Form.PageControl1->SetActivePageIndex(0);
    Form.SetSelectedIdentifier(Number);
    EXPECT_EQ(Form.LabelIdent->Caption(), "Identifier: " + Number);
    EXPECT_EQ(Form.SelectedColor(), 0x336699);
    // The picked color is the number itself and is not computed back from the rounded picker
    // values. Hue 17, saturation 133 and brightness 120 would give a green of 103 in place of 102.
    EXPECT_EQ(Form.PickedColor(), 0x336699);
    EXPECT_EQ(Form.PageControl1->ActivePageIndex(), 2);
    const std::vector<std::string> Boxes = {Form.EditHue->Text(), Form.EditSat->Text(), Form.EditBright->Text(),
                                            Form.editRed->Text(), Form.editGreen->Text(), Form.editBlue->Text()};
    // The hue is 200 / 12 = 16.7, shown as 17, the saturation 200 * 102 / 153 = 133.3, shown as
    // 133, and the brightness 0.6 * 200 = 120.
    EXPECT_EQ(Boxes, (std::vector<std::string>{"17", "133", "120", "153", "102", "51"})) << Number;
    EXPECT_EQ(Form.TrackBright->Position(), 120);
  }
}

TEST(ColorDialog, ASaturatedColorKeepsThePickerInsideItsRange) {
  TIWQVOMOBILEColorForm Form(nullptr);
  Form.SetSelectedIdentifier("$000000FF");
  // Full saturation and brightness would come to 200, one past the end of the range, and are held
  // at 199.
  EXPECT_EQ((std::vector<int>{Form.Hue(), Form.Sat(), Form.Bright()}), (std::vector<int>{0, 199, 199}));
  EXPECT_EQ(Form.EditSat->Text(), "199");
  // The color itself loses nothing by that limit; computed from a brightness of 199 / 200 its red
  // would be 254.
  EXPECT_EQ(Form.PickedColor(), 0x0000FF);
}

TEST(ColorDialog, TextThatIsNoColorIsRefusedAndChangesNothing) {
  TIWQVOMOBILEColorForm Form(nullptr);
  // A valid selection comes first, so there is something that the refused text could have spoiled.
  Form.SetSelectedIdentifier("clWebNavy");
  EXPECT_THROW(Form.SetSelectedIdentifier("navy blue"), EConvertError);
  EXPECT_EQ(Form.SelectedIdentifier(), "clWebNavy");
  EXPECT_EQ(Form.LabelIdent->Caption(), "Identifier: clWebNavy");
}

TEST(ColorDialog, WebGridCellsSelectTheirNamesButTheLastIsACross) {
  TIWQVOMOBILEColorForm Form(nullptr);
  Form.SetSelectedIdentifier("clWebNavy");
  // Turns the page by a click on its tab, as a user does. The grid takes clicks only while its
  // page is showing, hence the ASSERT that follows.
  Click(*Form.PageControl1->Pages(0)->Parent(), Form.PageControl1->TabRect(0).Left + 5, 5);
  ASSERT_EQ(Form.PageControl1->ActivePageIndex(), 0);
  TDrawGrid& Grid = *Form.WebColorsGrid;

  // Cells are numbered along the rows, twelve to a row: column 7 of row 1 is 1 * 12 + 7 = 19.
  Click(Form, CellCentre(Grid, 7, 1));
  EXPECT_EQ(Form.SelectedIdentifier(), "clWebCrimson");
  EXPECT_EQ(Form.SelectedIdentifier(), IWWebColor(19).Name);

  // Cell 142 is the last color; 143 is white with a black cross and selects nothing.
  const std::unique_ptr<TCanvas> Picture = Form.PaintClient();
  const TPoint Last = CellCentre(Grid, 10, 11), Cross = CellCentre(Grid, 11, 11);
  EXPECT_EQ(Picture->Pixel(Last.X, Last.Y), IWWebColor(142).Value);
  EXPECT_EQ(Picture->Pixel(Cross.X, Cross.Y), clBlack);
  // Five pixels above the centre is clear of both strokes of the cross, so the white ground shows.
  EXPECT_EQ(Picture->Pixel(Cross.X, Cross.Y - 5), clWhite);
  Click(Form, Cross);
  EXPECT_EQ(Form.SelectedIdentifier(), "clWebCrimson");

  // The status bar names the cell under the pointer, and nothing off the cells.
  Form.HandleMouseMove(0, Last.X, Last.Y);
  EXPECT_EQ(Form.StatusBar1->SimpleText, std::string(IWWebColor(142).Name));
  Form.HandleMouseMove(0, Cross.X, Cross.Y);
  EXPECT_EQ(Form.StatusBar1->SimpleText, "");
  // Back onto a named cell first; the text is already empty after the cross, and leaving the grid
  // would otherwise prove nothing.
  Form.HandleMouseMove(0, Last.X, Last.Y);
  Form.HandleMouseMove(0, 380, 380);  // the bare form
  EXPECT_EQ(Form.StatusBar1->SimpleText, "");
}

TEST(ColorDialog, SystemGridCellsPastTheNamesAreCrosses) {
  TIWQVOMOBILEColorForm Form(nullptr);
  Form.PageControl1->SetActivePageIndex(1);
  TDrawGrid& Grid = *Form.SysColorsGrid;
  const int Count = Form.SysColors().Count();
  // The grid has 54 cells, nine to a row. At least one must be left over after the names, or there
  // would be no cross to click.
  ASSERT_LT(Count, 54);

  Click(Form, CellCentre(Grid, 6, 1));  // cell 15
  EXPECT_EQ(Form.SelectedIdentifier(), Form.SysColors()[15]);
  TColor Expected;
  // The name is resolved separately so that the dialog's color is compared with the framework's
  // own answer and not with a literal that depends on the list's order.
  ASSERT_TRUE(IdentToColor(Form.SysColors()[15], Expected));
  EXPECT_EQ(Form.SelectedColor(), Expected);

  const std::unique_ptr<TCanvas> Picture = Form.PaintClient();
  const TPoint Named = CellCentre(Grid, (Count - 1) % 9, (Count - 1) / 9);
  const TPoint Past = CellCentre(Grid, Count % 9, Count / 9);
  IdentToColor(Form.SysColors()[Count - 1], Expected);
  // A name may stand for a system color, whose stored number is not what is painted, so it is
  // turned into plain RGB before the comparison.
  EXPECT_EQ(Picture->Pixel(Named.X, Named.Y), ColorToRGB(Expected));
  EXPECT_EQ(Picture->Pixel(Past.X, Past.Y), clBlack);
  Click(Form, Past);
  EXPECT_EQ(Form.SelectedIdentifier(), Form.SysColors()[15]);
}

TEST(ColorDialog, EditBoxesTakeValuesInTheirRangeAndPutBackOthers) {
  struct TCase {
    const char* Box;
    std::string Typed;
    // A refused entry is replaced by the value in force, not by the nearest limit. For "256" in a
    // color box "2" and "25" are taken and the last key is undone, leaving 25; a lone "x" in the
    // hue box gives way to the opening 0.
    std::string Shown;  // after the last key
    int Value;
  } Cases[] = {
      // Each key is a change: "20" is taken, the third key's "200" is not.
      {"Hue", "200", "20", 20},    {"Hue", "199", "199", 199}, {"Sat", "200", "20", 20},
      {"Lum", "199", "199", 199},  {"Red", "256", "25", 25},   {"Red", "255", "255", 255},
      {"Green", "256", "25", 25},  {"Blue", "255", "255", 255}, {"Hue", "x", "0", 0},
      {"Red", "-", "191", 191},
  };
  for (const TCase& C : Cases) {
    // A new form for each case, so the values put back are the opening ones and not those of the
    // case before.
    TIWQVOMOBILEColorForm Form(nullptr);
    const std::string Box = C.Box;
    TEdit* Edit = Box == "Hue" ? Form.EditHue : Box == "Sat" ? Form.EditSat : Box == "Lum" ? Form.EditBright
                  : Box == "Red" ? Form.editRed : Box == "Green" ? Form.editGreen : Form.editBlue;
    TypeInto(*Edit, C.Typed);
    EXPECT_EQ(Edit->Text(), C.Shown) << C.Box << " " << C.Typed;
    const int Value = Box == "Hue" ? Form.Hue() : Box == "Sat" ? Form.Sat() : Box == "Lum" ? Form.Bright()
                      : Box == "Red" ? Form.Red() : Box == "Green" ? Form.Green() : Form.Blue();
    EXPECT_EQ(Value, C.Value) << C.Box << " " << C.Typed;
  }
}

TEST(ColorDialog, BoxesRecomputeThePickedColorFromTheirSide) {
  TIWQVOMOBILEColorForm Form(nullptr);
  TypeInto(*Form.EditSat, "199");
  TypeInto(*Form.EditHue, "100");
  // The hue of 100 is 0.5 and the brightness still the opening 0.75. The saturation was typed
  // first because at saturation 0 every hue gives the same grey.
  EXPECT_EQ(Form.PickedColor(), HSBtoRGB(0.75, 199 / 200.0, 0.5));
  EXPECT_EQ(Form.editRed->Text(), IntToStr(Form.PickedColor() & 0xFF));
  EXPECT_EQ(Form.editBlue->Text(), IntToStr((Form.PickedColor() >> 16) & 0xFF));

  // From red, green and blue: the picker and the trackbar follow.
  TypeInto(*Form.editRed, "255");
  TypeInto(*Form.editGreen, "0");
  TypeInto(*Form.editBlue, "0");
  EXPECT_EQ(Form.PickedColor(), 0x0000FF);
  EXPECT_EQ(Form.EditHue->Text(), "0");
  // Pure red has a brightness of 1, which would be 200 and is held at the trackbar's maximum.
  EXPECT_EQ(Form.TrackBright->Position(), 199);

  // An emptied box changes nothing.
  TypeInto(*Form.editRed, "");
  Form.HandleKeyDown("Backspace", 0);
  // The empty box is left empty while the user is typing, and the red value stays in force behind
  // it.
  EXPECT_EQ(Form.editRed->Text(), "");
  EXPECT_EQ(Form.Red(), 255);

  // The trackbar sets the brightness and its box.
  Form.TrackBright->SetFocus();
  Form.HandleKeyDown("Home", 0);
  EXPECT_EQ(Form.Bright(), 0);
  EXPECT_EQ(Form.EditBright->Text(), "0");
  // At brightness 0 the result is black, whatever hue and saturation are set.
  EXPECT_EQ(Form.PickedColor(), 0);
}

TEST(ColorDialog, TheFieldIsDrawnAtThreeQuartersAndTheMarkerFollowsThePointer) {
  TIWQVOMOBILEColorForm Form(nullptr);
  // A brightness far from 150 shows that the field does not follow it: the pixels below are still
  // those for 0.75.
  TypeInto(*Form.EditBright, "40");
  TCanvas& Field = Form.PaintBoxColor->Canvas();
  Form.PaintClient();
  // The marker's place is (hue + 1, 200 - saturation), the 1 being the frame. Hue 0 and saturation
  // 0 give (1, 200), the bottom left of the field.
  EXPECT_EQ(Form.MarkerAt(), (TPoint{1, 200}));
  EXPECT_EQ(Field.Pixel(0, 0), clWhite);
  // The same rule backwards: x 151 is hue 150 and y 51 is saturation 149.
  EXPECT_EQ(Field.Pixel(151, 51), HSBtoRGB(0.75, 149 / 200.0, 150 / 200.0));

  // A press and a drag inside the frame move the picker; outside it they do not.
  const TPoint Origin = Form.PaintBoxColor->ClientToForm(TPoint{});
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, Origin.X + 101, Origin.Y + 101);
  Form.HandleMouseMove(ssLeft, Origin.X + 61, Origin.Y + 41);
  // This point is beyond the box's width. The move is ignored and not limited to the edge, which
  // would have made the hue 199.
  Form.HandleMouseMove(ssLeft, Origin.X + 300, Origin.Y + 41);
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, Origin.X + 300, Origin.Y + 41);
  EXPECT_EQ((std::vector<int>{Form.Hue(), Form.Sat()}), (std::vector<int>{60, 159}));
  EXPECT_EQ(Form.EditHue->Text(), "60");
  EXPECT_EQ(Form.MarkerAt(), (TPoint{61, 41}));
  // The picked color uses the brightness of 40 from the box, unlike the field that the pointer
  // moved over.
  EXPECT_EQ(Form.PickedColor(), HSBtoRGB(40 / 200.0, 159 / 200.0, 60 / 200.0));
  // The marker inverts what it covers; where it was, the field is back.
  const TColor Under = HSBtoRGB(0.75, 165 / 200.0, 60 / 200.0);
  // Six pixels above the marker's centre, at saturation 200 - 35 = 165, lies a part of the marker.
  // The two pixels checked next lie just above its two earlier places, the press and the start.
  EXPECT_EQ(Field.Pixel(61, 35), Under ^ 0xFFFFFF);
  EXPECT_EQ(Field.Pixel(101, 95), HSBtoRGB(0.75, 105 / 200.0, 100 / 200.0));
  EXPECT_EQ(Field.Pixel(1, 195), HSBtoRGB(0.75, 5 / 200.0, 0));
  // Picking changes the picked color only, never the selection.
  EXPECT_EQ(Form.SelectedIdentifier(), "");
}

TEST(ColorDialog, AddFillsTheCurrentCellAndTheNextDialogStillHasIt) {
  // The palette is shared by all dialogs and outlives them, so it is emptied before and after the
  // test; otherwise entries would pass from one test to another.
  IWQVOMOBILECustomColors().Clear();
  TEditorFixture F;
  F.Appearance.SetBGColor(0x00FF00);
  std::string Added;
  F.Edit([&](TIWQVOMOBILEColorForm& Form) {
    EXPECT_EQ(Form.CustomColors().Count(), CustomColorCount);
    // The click on an empty cell leaves the selection alone but makes that cell the current one,
    // and Add fills the current cell. Column 3 of row 1 is entry 17, at fourteen cells to a row.
    Click(Form, CellCentre(*Form.GridCustomColors, 3, 1));  // empty: selects nothing
    EXPECT_EQ(Form.SelectedIdentifier(), "clWebLime");
    TypeInto(*Form.EditHue, "120");
    TypeInto(*Form.EditSat, "150");
    Click(*Form.ButtonAdd);
    char Hex[16];
    // A dollar sign and eight digits, the form in which the palette keeps its entries and which
    // StrToInt reads back as hexadecimal.
    std::snprintf(Hex, sizeof Hex, "$%08X", static_cast<unsigned>(Form.PickedColor()));
    Added = Hex;
    Form.HandleKeyDown("Escape", 0);
  });
  EXPECT_EQ(IWQVOMOBILECustomColors()[17], Added);
  // Escape gives up the selection, so the property keeps its color, but the entry already added to
  // the palette stays.
  EXPECT_EQ(F.Appearance.BGColor(), 0x00FF00);

  F.Edit([&](TIWQVOMOBILEColorForm& Form) {
    const TPoint Cell = CellCentre(*Form.GridCustomColors, 3, 1);
    EXPECT_EQ(Form.PaintClient()->Pixel(Cell.X, Cell.Y), static_cast<TColor>(StrToInt(Added)));
    Click(Form, Cell);
    // Clicking a filled cell selects its text just as it was stored, and being a number it sets
    // the picker too.
    EXPECT_EQ(Form.SelectedIdentifier(), Added);
    EXPECT_EQ(Form.PickedColor(), StrToInt(Added));
    Click(*Form.Button1);
  });
  EXPECT_EQ(F.Appearance.BGColor(), StrToInt(Added));
  IWQVOMOBILECustomColors().Clear();
}

TEST(ColorDialog, OKWithoutAClickReturnsTheOpeningValue) {
  // One color that has a name and one that does not, so both forms of the opening text make the
  // trip through the dialog.
  for (TColor Start : {static_cast<TColor>(0x0000FF), static_cast<TColor>(0x123456)}) {
    TEditorFixture F;
    F.Appearance.SetBGColor(Start);
    const std::string Shown = F.Editor->GetValue();
    F.Edit([&](TIWQVOMOBILEColorForm& Form) {
      EXPECT_EQ(Form.SelectedIdentifier(), Shown);
      TypeInto(*Form.EditHue, "10");  // picking alone changes no selection
      Form.HandleKeyDown("Enter", 0);  // the default button, whatever has the focus
    });
    EXPECT_EQ(F.Appearance.BGColor(), Start);
    EXPECT_EQ(F.Editor->GetValue(), Shown);
  }
}

TEST(ColorDialog, CancelLeavesThePropertyAsItWas) {
  TEditorFixture F;
  F.Edit([](TIWQVOMOBILEColorForm& Form) {
    Click(Form, CellCentre(*Form.WebColorsGrid, 0, 0));  // on a hidden page: nothing
    Form.PageControl1->SetActivePageIndex(0);
    Click(Form, CellCentre(*Form.WebColorsGrid, 7, 1));
    // Makes sure that a different color really was selected, so there is something for Cancel to
    // throw away.
    EXPECT_EQ(Form.SelectedIdentifier(), "clWebCrimson");
    Click(*Form.Button2);
  });
  // The fixture never set the color, so it must equal that of a newly made appearance.
  EXPECT_EQ(F.Appearance.BGColor(), TIPhoneButtonAppearance().BGColor());
}

TEST(ColorEditor, SwatchBorderIsBlackForLightColorsElseWhiteWhenSelectedElseItsOwn) {
  struct TCase {
    const char* Value;
    bool Selected;
    TColor Border;
  } Cases[] = {
      {"$00C1C1C1", false, clBlack},  {"$00C1C1C1", true, clBlack},   // 193 is above 192
      {"$00C0C0C0", false, 0xC0C0C0}, {"$00C0C0C0", true, clWhite},   // 192 is not
      {"$000000C1", false, clBlack},  {"$00C10000", false, clBlack},  // any one component counts
      {"$00102030", false, 0x102030}, {"$00102030", true, clWhite},
      {"clWebRed", false, clBlack},   {"clBtnShadow", false, ColorToRGB(clBtnShadow)},
  };
  TEditorFixture F;
  // The drawing interface is reached from the editor by a cast to a reference, which throws and
  // fails the test if the editor does not offer it.
  auto& Drawing = dynamic_cast<ICustomPropertyListDrawing&>(*F.Editor);
  for (const TCase& C : Cases) {
    TCanvas Canvas(120, 16);
    // Brush and pen get colors that no case uses, so the blanked edge and the restoring of both
    // after drawing can be told apart from the swatch.
    Canvas.Brush().Color = 0x00EEEEEE;
    Canvas.Pen().Color = 0x00123456;
    Drawing.ListDrawValue(C.Value, Canvas, Rect(0, 0, 120, 16), C.Selected);
    EXPECT_EQ(Canvas.Pixel(0, 0), 0x00EEEEEE) << C.Value;  // the square blanked in the brush color
    // The swatch is a square as high as the row. Pixel 0 is the blank edge, 1 and 14 lie on the
    // border and 7 inside, so the color itself is always visible whatever the border is.
    EXPECT_EQ(Canvas.Pixel(1, 1), C.Border) << C.Value << (C.Selected ? " selected" : "");
    EXPECT_EQ(Canvas.Pixel(14, 14), C.Border) << C.Value;
    EXPECT_EQ(Canvas.Pixel(7, 7), ColorToRGB(StringToIWColor(C.Value))) << C.Value;
    EXPECT_EQ(Canvas.Brush().Color, 0x00EEEEEE);
    EXPECT_EQ(Canvas.Pen().Color, 0x00123456);
  }
  // The value drawn in the inspector is drawn as a selected list row.
  F.Appearance.SetBGColor(0x102030);
  TCanvas Canvas(120, 16);
  dynamic_cast<ICustomPropertyDrawing&>(*F.Editor).PropDrawValue(Canvas, Rect(0, 0, 120, 16), false);
  EXPECT_EQ(Canvas.Pixel(1, 1), clWhite);
}

TEST(ColorEditor, OffersThePlainNamesThenTheWebColorsAndReadsBoth) {
  TEditorFixture F;
  std::vector<std::string> Values, Plain, Web;
  F.Editor->GetValues([&](const std::string& V) { Values.push_back(V); });
  GetColorValues([&](const std::string& V) { Plain.push_back(V); });
  GetIWColorValues([&](const std::string& V) { Web.push_back(V); });
  // The sizes must agree before the lists are compared; the second comparison starts at
  // Values.begin() plus the number of plain names.
  ASSERT_EQ(Values.size(), Plain.size() + Web.size());
  EXPECT_TRUE(std::equal(Plain.begin(), Plain.end(), Values.begin()));
  EXPECT_TRUE(std::equal(Web.begin(), Web.end(), Values.begin() + static_cast<long>(Plain.size())));

  // Text may be a name in any case, or a number in hexadecimal or decimal. It is shown as the web
  // color's name where one has that value, so "255" and "clred" both read back as clWebRed. The
  // system color is stored as its own constant and not resolved to RGB.
  struct TCase {
    const char* Text;
    TColor Stored;
    const char* Shown;
  } Cases[] = {
      {"clWebCrimson", 0x3C14DC, "clWebCrimson"}, {"clBtnFace", clBtnFace, "clBtnFace"},
      {"$00123456", 0x123456, "$00123456"},       {"255", 0x0000FF, "clWebRed"},
      {"clred", 0x0000FF, "clWebRed"},
  };
  for (const TCase& C : Cases) {
    F.Editor->SetValue(C.Text);
    EXPECT_EQ(F.Appearance.BGColor(), C.Stored) << C.Text;
    EXPECT_EQ(F.Editor->GetValue(), C.Shown) << C.Text;
  }
  EXPECT_THROW(F.Editor->SetValue("crimson"), EConvertError);
  // The refused text leaves the color that the last case stored.
  EXPECT_EQ(F.Appearance.BGColor(), 0x0000FF);
}

TEST(ColorEditor, RegisteredForTheEightAppearanceClassesInOrder) {
  ZUdErozoRegDE::Register();
  ZUdErozoRegDE::Register();  // a second time changes nothing
  std::vector<std::string> Classes;
  for (const TPropertyEditorRegistration& R : PropertyEditorRegistrations()) {
    // The registry holds other editors too. Entries for this one are picked out by name, so a
    // double registration would show as sixteen classes in place of eight.
    if (R.EditorClass.Name != "TIWQVOMOBILEColorEditor") continue;
    EXPECT_EQ(R.PropertyType, TPropKind::Color);
    EXPECT_EQ(R.PropertyName, "");
    // A registration without a class gets a label in place of its name, so it would show as a
    // difference in the list and not as a null dereference.
    Classes.push_back(R.ComponentClass ? R.ComponentClass->Name() : "(all)");
  }
  const std::vector<std::string> Expected = {
      "TIPhoneButtonAppearance", "TIPhoneOnOffButtonAppearance", "TIPhoneTrackbarAppearance",
      "TIPhoneListItemAppearance", "TIPhoneIndicator",
      "TIPhoneSpinnerSlot",
      "TIPhoneSpinnerAppearance", "TIPhonePopupAppearance"};
  EXPECT_EQ(Classes, Expected);

  // Every color of those classes gets the editor; the popup buttons, the
  // controls' own colors and fonts keep the framework's.
  const auto EditorOf = [](const TPersistent& Instance, const char* Prop) {
    // Prop has to be a published property of the instance's class, as the result of the lookup is
    // dereferenced at once.
    return GetPropertyEditorClass(Instance, *Instance.ClassType().FindProperty(Prop)).Name;
  };
  EXPECT_EQ(EditorOf(TIPhoneIndicator(), "BorderColor"), "TIWQVOMOBILEColorEditor");
  EXPECT_EQ(EditorOf(TIPhoneListItemAppearance(), "SelectedBGColor"), "TIWQVOMOBILEColorEditor");
  EXPECT_EQ(EditorOf(TIPhonePopupAppearance(), "BorderColorTop"), "TIWQVOMOBILEColorEditor");
  TPEXIPhoneSpinner Spinner(nullptr);
  // The slot is taken from a spinner's own list, the way it exists on a form, and not constructed
  // by itself.
  EXPECT_EQ(EditorOf(*Spinner.Slots().Add(), "BGColor"), "TIWQVOMOBILEColorEditor");
  EXPECT_EQ(EditorOf(TIPhonePopupButtonAppearance(), "BGColor"), "TIWColorProperty");
  EXPECT_EQ(EditorOf(TIWFont(), "Color"), "TIWColorProperty");
  TIWAppForm Form(nullptr);
  EXPECT_EQ(EditorOf(Form, "BGColor"), "TIWColorProperty");
}
