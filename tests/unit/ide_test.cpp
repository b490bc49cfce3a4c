// The designer host's property editors (registration and choice, the color
// editors, default drawing) and the dialog widgets driven by mouse and keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/PropertyEditors.h"
#include "IWQVOMOBILEDsnColor.h"
#include "ide/Widgets.h"

using namespace tapkit;

namespace {

// Two color properties and one integer let the editor tests tell a match by property name from a
// match by property kind. The fields start at the defaults their properties declare: clNone for
// both colors and 0 for the size.
class TSwatchHolder : public TPersistent {
 public:
  static const TClass& StaticClass() {
    using T = TSwatchHolder;
    // A function-local static is built on the first call and shared afterwards. The registrations
    // below pass its address, so each call has to return the same object for a lookup to match.
    static const TClass C("TSwatchHolder", &TPersistent::StaticClass(),
                          TPropList<T>()
                              .Color("Fill", &T::Fill, &T::SetFill, clNone)
                              .Color("Line", &T::Line, &T::SetLine, clNone)
                              .Integer("Size", &T::Size, &T::SetSize, 0));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  TColor Fill() const { return FFill; }
  void SetFill(TColor V) { FFill = V; }
  TColor Line() const { return FLine; }
  void SetLine(TColor V) { FLine = V; }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; }

 private:
  TColor FFill = clNone, FLine = clNone;
  int FSize = 0;
};

// Publishes nothing of its own. Its descriptor names TSwatchHolder's as parent, which is how
// "Fill" is still found on a derived instance while ClassType() reports a different class.
class TDerivedHolder : public TSwatchHolder {
 public:
  static const TClass& StaticClass() {
    static const TClass C("TDerivedHolder", &TSwatchHolder::StaticClass());
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
};

// The found property is dereferenced without a check, so Prop has to name one that the instance's
// class publishes or inherits.
std::string EditorOf(const TPersistent& Instance, const char* Prop) {
  return GetPropertyEditorClass(Instance, *Instance.ClassType().FindProperty(Prop)).Name;
}

// X and Y are relative to the widget's client area. The form point is worked out once, before the
// press, so the release lands on the same spot even if a handler of the press moves or hides the
// widget.
void Click(TDialogForm& Form, TWidget& W, int X, int Y) {
  const TPoint P = W.ClientToForm(TPoint{X, Y});
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
}

}  // namespace

// The registrations made here are not undone, so the two expectations about the initial editors
// have to come first.
TEST(PropertyEditors, TheBestRegistrationChoosesTheEditor) {
  TSwatchHolder Holder;
  TDerivedHolder Derived;
  EXPECT_EQ(EditorOf(Holder, "Fill"), "TIWColorProperty");
  EXPECT_EQ(EditorOf(Holder, "Size"), "TPropertyEditor");

  // The named entry goes in before the class-wide one. "Line" keeping this editor therefore shows
  // that the name decides and not the order.
  RegisterPropertyEditor(TPropKind::Color, &TSwatchHolder::StaticClass(), "Line",
                         PropertyEditorClass<TColorProperty>("TestLineEditor"));
  RegisterPropertyEditor(TPropKind::Color, &TSwatchHolder::StaticClass(), "",
                         PropertyEditorClass<TColorProperty>("TestClassEditor"));
  EXPECT_EQ(EditorOf(Holder, "Fill"), "TestClassEditor");
  EXPECT_EQ(EditorOf(Holder, "Line"), "TestLineEditor");  // a named property wins over all of them
  EXPECT_EQ(EditorOf(Holder, "Size"), "TPropertyEditor");  // another type
  EXPECT_EQ(EditorOf(Derived, "Fill"), "TIWColorProperty");  // a derived class is a class of its own

  // Same kind, class and property argument as the registration before it, so this is a tie: the
  // later one takes over for "Fill", while "Line" still has its closer match.
  RegisterPropertyEditor(TPropKind::Color, &TSwatchHolder::StaticClass(), "",
                         PropertyEditorClass<TIWColorProperty>("TestLaterEditor"));
  EXPECT_EQ(EditorOf(Holder, "Fill"), "TestLaterEditor");
  EXPECT_EQ(EditorOf(Holder, "Line"), "TestLineEditor");
  // An editor class with a null second member is refused at registration, not later when an editor
  // is wanted.
  EXPECT_THROW(RegisterPropertyEditor(TPropKind::Color, nullptr, "", TPropertyEditorClass{"Empty", nullptr}),
               EConvertError);
}

// Both editors are bound to the same property of the same object, so what one writes the other
// reads. Only Plain has an OnModified handler, so Changes counts its writes alone.
TEST(PropertyEditors, ColorEditorsReadNamesAndNumbersAndTellOfChanges) {
  TSwatchHolder Holder;
  const TPropInfo& Fill = *Holder.ClassType().FindProperty("Fill");
  TColorProperty Plain(Holder, Fill);
  TIWColorProperty Web(Holder, Fill);
  int Changes = 0;
  Plain.OnModified = [&] { ++Changes; };

  Plain.SetValue("clRed");
  EXPECT_EQ(Holder.Fill(), clRed);
  EXPECT_EQ(Plain.GetValue(), "clRed");
  EXPECT_EQ(Web.GetValue(), "clWebRed");
  // A color without a name goes in and comes back as hexadecimal text of eight digits.
  Plain.SetValue("$00123456");
  EXPECT_EQ(Plain.GetValue(), "$00123456");
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(Plain.SetValue("clWebRed"), EConvertError);  // the plain editor knows no web names
  Web.SetValue("clWebCrimson");
  // The low byte of a TColor is red: 0x3C14DC holds blue 3C, green 14 and red DC, which the web
  // writes as #DC143C.
  EXPECT_EQ(Holder.Fill(), 0x3C14DC);
  // Still 2: the text Plain refused reported no change, and Web's write does not go through
  // Plain's handler.
  EXPECT_EQ(Changes, 2);
  // This host has no color dialog of its own: no "..." for the plain
  // editors; the appearance colors' editor opens its picker.
  EXPECT_EQ(Plain.GetAttributes() & paDialog, 0u);
  EXPECT_EQ(Web.GetAttributes() & paDialog, 0u);
  EXPECT_NE(TIWQVOMOBILEColorEditor(Holder, Fill).GetAttributes() & paDialog, 0u);
  EXPECT_NE(Plain.GetAttributes() & paValueList, 0u);

  std::vector<std::string> PlainValues, WebValues;
  Plain.GetValues([&](const std::string& V) { PlainValues.push_back(V); });
  Web.GetValues([&](const std::string& V) { WebValues.push_back(V); });
  EXPECT_EQ(PlainValues.front(), "clBlack");
  // The web editor lists the plain names first and its own 143 after them, so index
  // PlainValues.size() is the first web name.
  EXPECT_EQ(WebValues.size(), PlainValues.size() + 143);
  EXPECT_EQ(WebValues[PlainValues.size()], "clWebAliceBlue");
}

TEST(PropertyEditors, DefaultSwatchThenTheTextInTheRestOfTheRow) {
  TSwatchHolder Holder;
  TColorProperty Editor(Holder, *Holder.ClassType().FindProperty("Fill"));
  TCanvas C(100, 16);
  // The value to draw is passed as text. The holder's Fill is still clNone at this point, so the
  // blue swatch can only come from the argument.
  Editor.ListDrawValue("clBlue", C, Rect(0, 0, 100, 16), true);
  EXPECT_EQ(C.Pixel(1, 1), clBlack);
  EXPECT_EQ(C.Pixel(8, 8), clBlue);
  // Selected: the text part is highlighted.
  EXPECT_EQ(C.Pixel(99, 1), ColorToRGB(clHighlight));
  // "No color" is no black square: white, struck through in red.
  Holder.SetFill(clNone);
  // A fresh canvas keeps pixels of the first drawing out of the checks. PropDrawValue is given no
  // value, so it shows what the holder has now.
  TCanvas Row(100, 16);
  Editor.PropDrawValue(Row, Rect(0, 0, 100, 16), false);
  // The three points lie on one diagonal of the 16 pixel square and only the middle one is red, so
  // the strike crosses this diagonal instead of running along it.
  EXPECT_EQ(Row.Pixel(4, 4), clWhite);
  EXPECT_EQ(Row.Pixel(8, 8), clRed);
  EXPECT_EQ(Row.Pixel(12, 12), clWhite);
}

TEST(Widgets, EditTypesReplacesTheSelectionAndTellsEveryChange) {
  TDialogForm Form("Edit", 200, 100);
  auto* Edit = new TEdit(&Form);
  Edit->SetBounds(10, 10, 60, 21);
  std::vector<std::string> Seen;
  // Records the text at the moment of each event. That makes Seen a history in which a missing,
  // doubled or early notification would show.
  Edit->OnChange = [&](TWidget&) { Seen.push_back(Edit->Text()); };
  Edit->SetText("12");
  Click(Form, *Edit, 50, 10);  // the caret goes to the end
  // From "12" with the caret at the end: 3 gives "123", two steps left put the caret after the 1,
  // Backspace gives "23", 9 gives "923", Delete takes the 2 and leaves "93". Home and End only
  // move the caret, so é is appended. Caret moves add nothing to Seen.
  for (const char* K : {"3", "ArrowLeft", "ArrowLeft", "Backspace", "9", "Delete", "Home", "End", "é"})
    Form.HandleKeyDown(K, 0);
  EXPECT_EQ(Edit->Text(), "93é");
  Form.HandleKeyDown("Backspace", 0);  // one character, two bytes
  // Ctrl+A selects the whole text, so the 7 replaces it in one change: the history goes from "93"
  // straight to "7" with no empty text between.
  Form.HandleKeyDown("a", ssCtrl);
  Form.HandleKeyDown("7", 0);
  EXPECT_EQ(Seen, (std::vector<std::string>{"12", "123", "23", "923", "93", "93é", "93", "7"}));
  Edit->SetText("7");  // the same text is no change
  EXPECT_EQ(Seen.size(), 8u);
}

TEST(Widgets, TrackbarDragsPagesAndKeys) {
  TDialogForm Form("Track", 100, 260);
  auto* Track = new TTrackBar(&Form);
  Track->SetBounds(10, 10, 33, 225);
  Track->SetRange(0, 199);
  int Changes = 0;
  Track->OnChange = [&](TWidget&) { ++Changes; };
  Track->SetPosition(150);
  EXPECT_EQ(Changes, 1);
  // A position beyond the range is clamped to the nearest end, here from 500 to 199, not refused.
  Track->SetPosition(500);
  EXPECT_EQ(Track->Position(), 199);

  // The thumb dragged to the top; a press above it pages; keys step.
  Track->SetPosition(100);
  // The thumb moves with the position, so its rectangle is read after SetPosition. The press has
  // to land on it, since a press elsewhere on the bar pages instead of dragging.
  const TRect Thumb = Track->ThumbRect();
  const TPoint From = Track->ClientToForm(TPoint{(Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2});
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, From.X, From.Y);
  Form.HandleMouseMove(ssLeft, From.X + 40, From.Y - 500);  // the pointer may leave the bar
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, From.X + 40, From.Y - 500);
  EXPECT_EQ(Track->Position(), 0);
  // The drag left the thumb at the top, so y 220 of 225 lies below it. The press pages once, from
  // 0 to PageSize.
  Click(Form, *Track, 14, 220);
  EXPECT_EQ(Track->Position(), Track->PageSize);
  // End goes to the maximum wherever the arrow keys have left the position.
  for (const char* K : {"ArrowDown", "ArrowDown", "ArrowUp", "End"}) Form.HandleKeyDown(K, 0);
  EXPECT_EQ(Track->Position(), 199);
  // PositionAt turns a height on the bar back into a position: a point 5 pixels into the thumb at
  // 199 yields 199 again.
  EXPECT_EQ(Track->PositionAt(Track->ThumbRect().Top + 5), 199);
}

TEST(Widgets, GridSelectsCellsItsHandlerAllowsByMouseAndKeys) {
  TDialogForm Form("Grid", 200, 100);
  auto* Grid = new TDrawGrid(&Form, 3, 2);
  Grid->SetBounds(10, 10, 80, 55);
  // Refuses only column 2 of row 1. Cells are numbered Row * 3 + Col in this test, so that is cell
  // 5.
  Grid->OnSelectCell = [](TDrawGrid&, int C, int R, bool& Can) { Can = !(C == 2 && R == 1); };
  std::vector<int> Clicked;
  Grid->OnClick = [&](TWidget&) { Clicked.push_back(Grid->Row() * 3 + Grid->Col()); };
  std::vector<int> Drawn;
  Grid->OnDrawCell = [&](TDrawGrid& G, int C, int R, const TRect& Rect, unsigned) {
    Drawn.push_back(R * 3 + C);
    G.Canvas()->Brush().Color = clRed;
    G.Canvas()->FillRect(Rect);
  };
  int C, R;
  // 2 pixels of edge, 25 for the first cell with its grid line and 3 into the next make 30, which
  // is column 1; the row follows in the same way.
  Grid->MouseToCell(2 + 25 + 3, 2 + 25 + 3, C, R);
  EXPECT_EQ((std::vector<int>{C, R}), (std::vector<int>{1, 1}));
  // (1, 1) lies on the edge before the first cell, so there is no cell to report and the column is
  // -1.
  Grid->MouseToCell(1, 1, C, R);
  EXPECT_EQ(C, -1);

  Click(Form, *Grid, 2 + 25 + 12, 2 + 12);  // cell 1
  Click(Form, *Grid, 2 + 50 + 12, 2 + 25 + 12);  // cell 5, refused
  // The refused click left the selection on cell 1. One row down is 1 + 3 = 4, which would not
  // come out if cell 5 had been selected.
  Form.HandleKeyDown("ArrowDown", 0);  // cell 4
  Form.HandleKeyDown("ArrowRight", 0);  // cell 5 again: refused
  // OnClick also follows a selection made by key, which is where the 4 comes from. Neither refused
  // attempt raised it.
  EXPECT_EQ(Clicked, (std::vector<int>{1, 4}));
  const std::unique_ptr<TCanvas> Picture = Form.PaintClient();
  // Painting goes row by row and includes cell 5: the handler's refusal concerns selecting, not
  // drawing.
  EXPECT_EQ(Drawn, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The picture is in form coordinates: 10 for the grid's place, 2 for its edge, then 5 into the
  // cell. A cell covers offsets 0 to 23, so offset 24 in the next check is the line.
  EXPECT_EQ(Picture->Pixel(10 + 2 + 5, 10 + 2 + 5), clRed);
  EXPECT_EQ(Picture->Pixel(10 + 2 + 24, 10 + 2 + 5), clSilver);  // the grid line after a cell
}

TEST(Widgets, PageControlShowsOnePageAndKeepsTheFocusInSight) {
  TDialogForm Form("Pages", 300, 200);
  auto* Pages = new TPageControl(&Form);
  Pages->SetBounds(8, 8, 280, 180);
  auto* First = new TTabSheet(Pages, "First");
  auto* Second = new TTabSheet(Pages, "Second");
  auto* Edit = new TEdit(Second);
  Edit->SetBounds(10, 10, 50, 21);
  // The first sheet added became the active page without a call to select it.
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  EXPECT_TRUE(First->Visible());
  // Showing() takes the parents into account: the box is out of sight because the sheet it sits on
  // is.
  EXPECT_FALSE(Edit->Showing());
  // The sheet keeps 4 pixels clear at each side, 4 + 272 + 4 = 280, and starts 4 pixels under the
  // row of tabs.
  EXPECT_EQ(Second->BoundsRect(), Bounds(4, TPageControl::TabHeight + 4, 272, 152));

  const TRect Tab = Pages->TabRect(1);
  Click(Form, *Pages, Tab.Left + 5, Tab.Top + 5);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_TRUE(Edit->Showing());
  Click(Form, *Edit, 5, 5);
  EXPECT_EQ(Form.ActiveControl(), Edit);
  Form.HandleKeyDown("Tab", 0);  // round to the page control, the first stop
  EXPECT_EQ(Form.ActiveControl(), Pages);
  Form.HandleKeyDown("Tab", 0);
  EXPECT_EQ(Form.ActiveControl(), Edit);
  EXPECT_EQ(Edit->SelLength(), 0);  // the box was empty
  // Hiding the page takes the focused box out of sight. The focus moves to the page control, or
  // keys would go on to a box nobody can see.
  Pages->SetActivePageIndex(0);
  EXPECT_EQ(Form.ActiveControl(), Pages);
  Form.HandleKeyDown("Tab", 0);  // the hidden box is skipped
  EXPECT_EQ(Form.ActiveControl(), Pages);
}

TEST(Widgets, ButtonsClickOnReleaseInsideAndByTheirKeys) {
  TDialogForm Form("Buttons", 300, 100);
  auto* OK = new TButton(&Form, "&OK");
  OK->SetBounds(10, 60, 75, 25);
  OK->Default = true;
  OK->ModalResult = mrOk;
  auto* Cancel = new TButton(&Form, "&Cancel");
  Cancel->SetBounds(100, 60, 75, 25);
  Cancel->Cancel = true;
  Cancel->ModalResult = mrCancel;
  auto* Other = new TButton(&Form, "&Apply");
  Other->SetBounds(190, 60, 75, 25);
  int Applied = 0;
  Other->OnClick = [&](TWidget&) { ++Applied; };

  // Pressed on a button and released off it: no click.
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, 200, 70);
  // Press and release are sent separately because Click uses one point for both. (200, 70) is
  // inside "&Apply", which starts at (190, 60), and (5, 5) is on no button.
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(Applied, 0);
  Click(Form, *Other, 5, 5);
  EXPECT_EQ(Applied, 1);
  Form.HandleKeyDown(" ", 0);  // the focused button
  // The click gave "&Apply" the focus, so Enter goes to it and not to the default button: Applied
  // reaches 3 and the form's result is still mrNone.
  Form.HandleKeyDown("Enter", 0);
  EXPECT_EQ(Applied, 3);
  EXPECT_EQ(Form.ModalResult, mrNone);
  // The letter after the "&" in the caption works with Alt wherever the focus is, and a small "a"
  // matches the capital.
  Form.HandleKeyDown("a", ssAlt);
  EXPECT_EQ(Applied, 4);
  Form.HandleKeyDown("Escape", 0);
  EXPECT_EQ(Form.ModalResult, mrCancel);
  Form.ModalResult = mrNone;
  // With no focused control Enter falls to the button marked Default. The result was reset just
  // before, so mrOk can only come from this key.
  Form.SetActiveControl(nullptr);
  Form.HandleKeyDown("Enter", 0);
  EXPECT_EQ(Form.ModalResult, mrOk);
}

TEST(Widgets, ShowModalRunsTheThreadsLoopAndCancelsWithoutOne) {
  TDialogForm Form("Modal", 100, 50);
  auto* OK = new TButton(&Form, "OK");
  OK->SetBounds(10, 10, 60, 25);
  OK->ModalResult = mrOk;
  // With no loop in force there is nothing to wait for input, so the call returns at once as
  // cancelled.
  EXPECT_EQ(Form.ShowModal(), mrCancel);
  {
    // While the scope lives, ShowModal hands the form to this function. The form already counts as
    // showing then, and the click on OK leaves mrOk as the result to return.
    TModalLoopScope Scope([&](TDialogForm& F) {
      EXPECT_TRUE(F.IsShowing());
      Click(F, *OK, 5, 5);
    });
    EXPECT_EQ(Form.ShowModal(), mrOk);
    // The inner scope takes precedence until the block ends. Its loop sets no result, and mrCancel
    // shows that mrOk from the previous run is not carried over.
    TModalLoopScope Inner([](TDialogForm&) {});
    EXPECT_EQ(Form.ShowModal(), mrCancel);  // a loop that gives up cancels
  }
  EXPECT_FALSE(Form.IsShowing());
  EXPECT_EQ(Form.ShowModal(), mrCancel);
}

TEST(Widgets, PaintBoxKeepsWhatIsDrawnOnItUntilItIsPaintedAgain) {
  TDialogForm Form("Paint", 60, 60);
  auto* Box = new TPaintBox(&Form);
  Box->SetBounds(10, 10, 30, 30);
  int Paints = 0;
  // Fills the whole box, so that a second run wipes out anything drawn in between; Paints tells
  // how often it ran.
  Box->OnPaint = [&](TPaintBox& B) {
    ++Paints;
    B.Canvas().Brush().Color = clBlue;
    B.Canvas().FillRect(Rect(0, 0, 30, 30));
  };
  Form.PaintClient();
  // (5, 5) on the box's own canvas is (15, 15) on the form, since the box sits at (10, 10).
  Box->Canvas().SetPixel(5, 5, clRed);  // outside OnPaint, as a marker is
  const std::unique_ptr<TCanvas> Kept = Form.PaintClient();
  EXPECT_EQ(Paints, 1);
  EXPECT_EQ(Kept->Pixel(15, 15), clRed);
  EXPECT_EQ(Kept->Pixel(16, 16), clBlue);
  EXPECT_EQ(Kept->Pixel(5, 5), ColorToRGB(clBtnFace));
  // Only now does the next painting run OnPaint again, and its fill covers the red pixel.
  Box->Invalidate();
  EXPECT_EQ(Form.PaintClient()->Pixel(15, 15), clBlue);
  EXPECT_EQ(Paints, 2);
}
