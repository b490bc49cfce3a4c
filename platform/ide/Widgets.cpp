/*
 * A small widget set that paints into canvases in memory and takes its input as plain calls.
 * Widgets form a tree with a TDialogForm as its root, and a parent owns its children. Painting
 * goes down the tree, each widget below the form on a canvas of its own that is copied into its
 * parent's. The form's Handle methods send mouse and key input to the captured, pointed-at or
 * focused widget, mouse positions in that widget's own coordinates. ShowModal hands the form to
 * the loop that a TModalLoopScope has installed for the thread and returns the ModalResult left
 * behind.
 */
#include "Widgets.h"

#include <algorithm>
#include <utility>

#include "../web/Font.h"

namespace tapkit {

namespace {

// Empty on a thread where no TModalLoopScope is alive; ShowModal then returns without waiting for
// input.
thread_local TModalLoop CurrentModalLoop;

// Text sizes outside painting (a label sizing itself, a click in an edit).
TCanvas& Measure(TWidget& W) {
  // One canvas per thread, shared by the callers, so the font is set again on each call; finish
  // measuring one widget before asking for another.
  thread_local TCanvas C(1, 1);
  UseFormFont(W, C);
  return C;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in C3 A9 the second byte
// gives A9 & C0 = 80.
bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// Text positions are byte offsets on character boundaries. In a text of one ASCII letter and a
// two-byte character the steps are 0, 1, 3; at the end the offset comes back unchanged, so a loop
// needs its own stop there.
int NextChar(const std::string& S, int I) {
  if (I >= static_cast<int>(S.size())) return I;
  ++I;
  while (I < static_cast<int>(S.size()) && IsContinuation(S[static_cast<size_t>(I)])) ++I;
  return I;
}

int PrevChar(const std::string& S, int I) {
  if (I <= 0) return 0;
  --I;
  while (I > 0 && IsContinuation(S[static_cast<size_t>(I)])) --I;
  return I;
}

// A key name that stands for a typed character: one UTF-8 character, not
// a control character.
bool IsTypedChar(const std::string& Key) {
  if (Key.empty() || static_cast<unsigned char>(Key[0]) < 0x20 || Key[0] == 0x7F) return false;
  return NextChar(Key, 0) == static_cast<int>(Key.size());
}

// "&OK" shows "OK" with the O underlined; "&&" is one '&'.
std::string StripAccelerator(const std::string& Caption, int& At) {
  // At receives the byte offset of the marked character in the returned text, or -1. "Save &&
  // E&xit" becomes "Save & Exit" with At 8; later marks are dropped without moving At, and a lone
  // & at the end stays as text.
  std::string S;
  At = -1;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&' && I + 1 < Caption.size()) {
      ++I;
      if (Caption[I] != '&' && At < 0) At = static_cast<int>(S.size());
    }
    S += Caption[I];
  }
  return S;
}

char AcceleratorOf(const std::string& Caption) {
  int At;
  const std::string S = StripAccelerator(Caption, At);
  // 0 means no accelerator. Otherwise At is a valid index, because the character after the & was
  // appended right after At was set.
  if (At < 0) return 0;
  const char C = S[static_cast<size_t>(At)];
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

void Line(TCanvas& C, int X1, int Y1, int X2, int Y2, TColor Color) {
  C.Pen().Color = Color;
  C.Pen().Mode = TPenMode::pmCopy;
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

void Fill(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush().Color = Color;
  C.Brush().Style = TBrushStyle::bsSolid;
  C.FillRect(R);
}

void TextAt(TCanvas& C, int X, int Y, const std::string& Text) {
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(X, Y, Text);
  C.Brush().Style = TBrushStyle::bsSolid;
}

void CollectTabStops(TWidget& W, std::vector<TWidget*>& Out) {
  // A hidden widget cuts off its whole subtree, which keeps the controls of inactive tab sheets
  // out of the tab order. That order is otherwise the order of creation, parents before children.
  if (!W.Visible()) return;
  if (W.TabStop) Out.push_back(&W);
  for (const auto& Child : W.Children()) CollectTabStops(*Child, Out);
}

template <class F>
TButton* FindButton(TWidget& W, F&& Match) {
  if (!W.Showing()) return nullptr;
  if (auto* B = dynamic_cast<TButton*>(&W); B && Match(*B)) return B;
  for (const auto& Child : W.Children())
    if (TButton* Found = FindButton(*Child, Match)) return Found;
  return nullptr;
}

}  // namespace

// --- drawing helpers

void UseFormFont(TWidget& W, TCanvas& C) {
  if (TDialogForm* F = W.Form()) {
    C.Font().Name = F->FontName;
    C.Font().Size = F->FontSize;
  }
  C.Font().Color = clWindowText;
  C.Font().Style = 0;
}

void DrawRaisedFrame(TCanvas& C, const TRect& R) {
  Line(C, R.Left, R.Bottom - 1, R.Left, R.Top, clBtnHighlight);
  Line(C, R.Left, R.Top, R.Right - 1, R.Top, clBtnHighlight);
  Line(C, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1, cl3DDkShadow);
  Line(C, R.Right - 1, R.Bottom - 1, R.Left - 1, R.Bottom - 1, cl3DDkShadow);
  Line(C, R.Right - 2, R.Top + 1, R.Right - 2, R.Bottom - 2, clBtnShadow);
  Line(C, R.Right - 2, R.Bottom - 2, R.Left, R.Bottom - 2, clBtnShadow);
}

void DrawSunkenFrame(TCanvas& C, const TRect& R) {
  Line(C, R.Left, R.Bottom - 1, R.Left, R.Top, clBtnShadow);
  Line(C, R.Left, R.Top, R.Right, R.Top, clBtnShadow);
  Line(C, R.Left + 1, R.Bottom - 2, R.Left + 1, R.Top + 1, cl3DDkShadow);
  Line(C, R.Left + 1, R.Top + 1, R.Right - 1, R.Top + 1, cl3DDkShadow);
  Line(C, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1, clBtnHighlight);
  Line(C, R.Right - 1, R.Bottom - 1, R.Left - 1, R.Bottom - 1, clBtnHighlight);
}

void DrawFocusRect(TCanvas& C, const TRect& R) {
  for (int X = R.Left; X < R.Right; X += 2) {
    // Inverts every second pixel of what is already drawn: white FFFFFF becomes 000000. So the
    // rectangle must come after whatever it lies on.
    C.SetPixel(X, R.Top, ColorToRGB(C.Pixel(X, R.Top)) ^ 0xFFFFFF);
    // A rectangle one pixel high has the same top and bottom row; without the test it would be
    // inverted twice and vanish.
    if (R.Bottom - 1 > R.Top) C.SetPixel(X, R.Bottom - 1, ColorToRGB(C.Pixel(X, R.Bottom - 1)) ^ 0xFFFFFF);
  }
  for (int Y = R.Top + 2; Y < R.Bottom - 1; Y += 2) {
    C.SetPixel(R.Left, Y, ColorToRGB(C.Pixel(R.Left, Y)) ^ 0xFFFFFF);
    if (R.Right - 1 > R.Left) C.SetPixel(R.Right - 1, Y, ColorToRGB(C.Pixel(R.Right - 1, Y)) ^ 0xFFFFFF);
  }
}

// --- TWidget

TWidget::TWidget(TWidget* AParent) : FParent(AParent) {
  // The parent takes ownership here, so a widget with a parent must come from new and must not be
  // deleted by anyone else.
  if (FParent) FParent->FChildren.emplace_back(this);
}

TWidget::~TWidget() {
  // Children go while this widget is still linked to its parent, so that their own destructors can
  // find the form and be forgotten by it.
  DestroyChildren();
  if (TDialogForm* F = Form(); F && F != this) F->Forget(this);
}

void TWidget::DestroyChildren() {
  // Last made first, and each out of the list before it goes, so that
  // nothing walks a half-destroyed child.
  while (!FChildren.empty()) {
    std::unique_ptr<TWidget> Child = std::move(FChildren.back());
    FChildren.pop_back();
    Child.reset();
  }
}

void TWidget::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int OldWidth = Width(), OldHeight = Height();
  FBounds = Bounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
  const int DX = Width() - OldWidth, DY = Height() - OldHeight;
  if (DX == 0 && DY == 0) return;
  // Children anchored to the right or bottom keep their distance to it.
  for (const auto& Child : FChildren) {
    // With DX 50, a child from 10 to 190 anchored left and right becomes 10 to 240; anchored right
    // only, one from 150 to 190 moves to 200 to 240. The change is relative, so place anchored
    // children after the parent has its size.
    TRect R = Child->FBounds;
    if (Child->Anchors & akRight) {
      if (Child->Anchors & akLeft)
        R.Right += DX;
      else
        R.Left += DX, R.Right += DX;
    }
    if (Child->Anchors & akBottom) {
      if (Child->Anchors & akTop)
        R.Bottom += DY;
      else
        R.Top += DY, R.Bottom += DY;
    }
    if (R != Child->FBounds) Child->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  }
}

bool TWidget::Showing() const {
  for (const TWidget* W = this; W; W = W->FParent)
    if (!W->FVisible) return false;
  return true;
}

TDialogForm* TWidget::Form() {
  TWidget* W = this;
  while (W->FParent) W = W->FParent;
  return dynamic_cast<TDialogForm*>(W);
}

// Stops below the root: the form's own position is not added, so the result is in client
// coordinates of the form. A point 3,4 in a button at 10,20 on a panel at 100,0 gives 113,24.
TPoint TWidget::ClientToForm(TPoint P) const {
  for (const TWidget* W = this; W->FParent; W = W->FParent) {
    P.X += W->Left();
    P.Y += W->Top();
  }
  return P;
}

bool TWidget::Focused() {
  TDialogForm* F = Form();
  return F && F->ActiveControl() == this;
}

void TWidget::SetFocus() {
  if (TDialogForm* F = Form()) F->SetActiveControl(this);
}

void TWidget::Paint(TCanvas& C) { Fill(C, Rect(0, 0, Width(), Height()), Color); }

void TWidget::PaintTo(TCanvas& Target, int X, int Y) {
  if (!FVisible || Width() == 0 || Height() == 0) return;
  // A canvas of the widget's own puts its origin at 0,0 and cuts its drawing and its children off
  // at its bounds.
  TCanvas C(Width(), Height());
  // What lies under the widget shows where it paints nothing (labels).
  C.Draw(-X, -Y, Target);
  UseFormFont(*this, C);
  Paint(C);
  PaintChildren(C);
  Target.Draw(X, Y, C);
}

void TWidget::PaintChildren(TCanvas& C) {
  for (const auto& Child : FChildren) Child->PaintTo(C, Child->Left(), Child->Top());
}

// Goes down to the deepest visible child under P, with P in this widget's coordinates. Later
// children are tried first, as they are painted on top. It does not test P against its own bounds
// and returns itself when no child is hit, so the result is not nullptr.
TWidget* TWidget::WidgetAt(TPoint P) {
  for (auto It = FChildren.rbegin(); It != FChildren.rend(); ++It) {
    TWidget& Child = **It;
    if (Child.FVisible && Child.FBounds.Contains(P))
      return Child.WidgetAt(TPoint{P.X - Child.Left(), P.Y - Child.Top()});
  }
  return this;
}

void TWidget::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
}

void TWidget::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(*this, Shift, X, Y);
}

void TWidget::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);
}

// --- TLabel

TLabel::TLabel(TWidget* AParent, int ALeft, int ATop, std::string ACaption) : TWidget(AParent) {
  SetBounds(ALeft, ATop, 0, 0);
  SetCaption(ACaption);
}

void TLabel::SetCaption(const std::string& Value) {
  FCaption = Value;
  TCanvas& C = Measure(*this);
  SetSize(C.TextWidth(FCaption), C.TextHeight("Mg"));
}

void TLabel::Paint(TCanvas& C) { TextAt(C, 0, 0, FCaption); }

// --- TButton

TButton::TButton(TWidget* AParent, std::string ACaption) : TWidget(AParent), Caption(std::move(ACaption)) {
  TabStop = true;
}

void TButton::Click() {
  // Set before OnClick, so the handler has the last word on the form's ModalResult.
  if (ModalResult != mrNone)
    if (TDialogForm* F = Form()) F->ModalResult = ModalResult;
  if (OnClick) OnClick(*this);
}

void TButton::Paint(TCanvas& C) {
  TRect R = Rect(0, 0, Width(), Height());
  Fill(C, R, clBtnFace);
  const bool Focus = Focused();
  // The button Enter would click wears a black outline.
  if (Default || Focus) {
    C.Pen().Color = clBlack;
    C.Brush().Style = TBrushStyle::bsClear;
    C.Rectangle(R);
    C.Brush().Style = TBrushStyle::bsSolid;
    R = Rect(1, 1, Width() - 1, Height() - 1);
  }
  if (FPressed) {
    C.Pen().Color = clBtnShadow;
    C.Brush().Style = TBrushStyle::bsClear;
    C.Rectangle(R);
    C.Brush().Style = TBrushStyle::bsSolid;
  } else {
    DrawRaisedFrame(C, R);
  }
  int At;
  const std::string Text = StripAccelerator(Caption, At);
  const int W = C.TextWidth(Text), H = C.TextHeight(Text);
  const int Shift = FPressed ? 1 : 0;
  const int X = (Width() - W) / 2 + Shift, Y = (Height() - H) / 2 + Shift;
  TextAt(C, X, Y, Text);
  if (At >= 0) {
    const int From = X + C.TextWidth(Text.substr(0, static_cast<size_t>(At)));
    const int To = X + C.TextWidth(Text.substr(0, static_cast<size_t>(NextChar(Text, At))));
    Line(C, From, Y + H - 2, To, Y + H - 2, clBtnText);
  }
  if (Focus) DrawFocusRect(C, Rect(4, 4, Width() - 4, Height() - 4));
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    FPressed = true;
    SetFocus();
  }
  TWidget::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Was = FPressed;
  // Cleared before Click, so the button is not painted as pressed while a handler runs, for
  // instance one that opens another dialog. Releasing outside the bounds cancels the click; such a
  // release still arrives here because the form captures the mouse.
  FPressed = false;
  TWidget::MouseUp(Button, Shift, X, Y);
  if (Was && Button == TMouseButton::mbLeft && Rect(0, 0, Width(), Height()).Contains(TPoint{X, Y})) Click();
}

bool TButton::KeyDown(const std::string& Key, TShiftState Shift) {
  // Returning true stops the form from also clicking its default button for the same Enter.
  if (Key == " " || Key == "Enter") {
    Click();
    return true;
  }
  return false;
}

// --- TEdit

TEdit::TEdit(TWidget* AParent) : TWidget(AParent) {
  TabStop = true;
  Color = clWindow;
}

void TEdit::SetText(const std::string& Value) {
  // The caret goes to the end even when the text is the same; OnChange runs last and only for a
  // real change, so a handler that sets the same text again does not recurse.
  FSelStart = static_cast<int>(Value.size());
  FSelLength = 0;
  if (Value == FText) return;
  FText = Value;
  if (OnChange) OnChange(*this);
}

void TEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = static_cast<int>(FText.size());
}

// Callers keep FSelStart and FSelStart + FSelLength inside the text and on character boundaries.
// With "abcd", start 1 and length 2, replacing by "X" gives "aXd" with the caret at 2.
void TEdit::Replace(const std::string& With) {
  const std::string Before = FText;
  FText.replace(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength), With);
  FSelStart += static_cast<int>(With.size());
  FSelLength = 0;
  if (FText != Before && OnChange) OnChange(*this);
}

void TEdit::Paint(TCanvas& C) {
  const TRect R = Rect(0, 0, Width(), Height());
  Fill(C, R, Color);
  DrawSunkenFrame(C, R);
  const int H = C.TextHeight("Mg");
  const int Y = (Height() - H) / 2, X = 3;
  // The selection shows only with the focus. Head, selection and tail are drawn one after the
  // other from measured widths; X must equal the 3 that MouseDown subtracts.
  if (FSelLength > 0 && Focused()) {
    const std::string Head = FText.substr(0, static_cast<size_t>(FSelStart));
    const std::string Sel = FText.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
    const int SX = X + C.TextWidth(Head);
    TextAt(C, X, Y, Head);
    Fill(C, Rect(SX, Y, SX + C.TextWidth(Sel), Y + H), clHighlight);
    C.Font().Color = clHighlightText;
    TextAt(C, SX, Y, Sel);
    C.Font().Color = clWindowText;
    TextAt(C, SX + C.TextWidth(Sel), Y, FText.substr(static_cast<size_t>(FSelStart + FSelLength)));
  } else {
    TextAt(C, X, Y, FText);
  }
  if (Focused() && FSelLength == 0) {
    const int CX = X + C.TextWidth(FText.substr(0, static_cast<size_t>(FSelStart)));
    Line(C, CX, Y, CX, Y + H, clWindowText);
  }
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    SetFocus();
    // The caret goes to the character boundary nearest the pointer.
    TCanvas& C = Measure(*this);
    // Starts with the boundary before the first character. Only a strictly smaller distance
    // replaces it, so a tie goes to the left: with boundaries at 0, 6 and 12 a pointer 9 in lands
    // at 6.
    int Best = 0, BestDistance = std::abs(X - 3);
    for (int I = NextChar(FText, 0); I <= static_cast<int>(FText.size()); I = NextChar(FText, I)) {
      const int D = std::abs(X - 3 - C.TextWidth(FText.substr(0, static_cast<size_t>(I))));
      if (D < BestDistance) Best = I, BestDistance = D;
      // Needed because NextChar stays at the end, where the loop condition is still true; it also
      // ends the loop for an empty text.
      if (I == static_cast<int>(FText.size())) break;
    }
    FSelStart = Best;
    FSelLength = 0;
  }
  TWidget::MouseDown(Button, Shift, X, Y);
}

bool TEdit::KeyDown(const std::string& Key, TShiftState Shift) {
  const int Size = static_cast<int>(FText.size());
  if ((Shift & ssCtrl) && (Key == "a" || Key == "A")) {
    SelectAll();
  } else if (IsTypedChar(Key) && !(Shift & (ssCtrl | ssAlt))) {
    Replace(Key);
  } else if (Key == "Backspace" || Key == "Delete") {
    if (FSelLength == 0) {
      if (Key == "Backspace") {
        if (FSelStart == 0) return true;
        const int From = PrevChar(FText, FSelStart);
        // Selects the character before the caret, then Replace removes it: a two-byte character
        // ending at 3 gives start 1 and length 2.
        FSelLength = FSelStart - From;
        FSelStart = From;
      } else {
        if (FSelStart == Size) return true;
        FSelLength = NextChar(FText, FSelStart) - FSelStart;
      }
    }
    Replace("");
  } else if (Key == "ArrowLeft") {
    FSelStart = FSelLength > 0 ? FSelStart : PrevChar(FText, FSelStart);
    FSelLength = 0;
  } else if (Key == "ArrowRight") {
    FSelStart = FSelLength > 0 ? FSelStart + FSelLength : NextChar(FText, FSelStart);
    FSelLength = 0;
  } else if (Key == "Home") {
    FSelStart = FSelLength = 0;
  } else if (Key == "End") {
    FSelStart = Size;
    FSelLength = 0;
  } else {
    return false;
  }
  return true;
}

void TEdit::DoEnter(bool ByTab) {
  if (ByTab) SelectAll();
}

// --- TPaintBox

TPaintBox::TPaintBox(TWidget* AParent) : TWidget(AParent) {}

TCanvas& TPaintBox::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(Width(), Height());
  return *FCanvas;
}

void TPaintBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool Resized = AWidth != Width() || AHeight != Height();
  TWidget::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Resized) {
    // The old picture does not fit any more; a new canvas is made on the next use, and references
    // to the old one die here.
    FCanvas.reset();
    FDirty = true;
  }
}

void TPaintBox::Refresh() {
  FDirty = false;
  TCanvas& C = Canvas();
  UseFormFont(*this, C);
  Fill(C, Rect(0, 0, Width(), Height()), Parent() ? Parent()->Color : Color);
  if (OnPaint) OnPaint(*this);
}

void TPaintBox::Repaint() {
  // Stays set when the form or the box is not showing, so the drawing is put off until Paint.
  FDirty = true;
  TDialogForm* F = Form();
  if (F && F->IsShowing() && Showing()) Refresh();
}

void TPaintBox::Paint(TCanvas& C) {
  if (FDirty) Refresh();
  C.Draw(0, 0, Canvas());
}

// --- TDrawGrid

TDrawGrid::TDrawGrid(TWidget* AParent, int AColCount, int ARowCount)
    : TWidget(AParent), ColCount(AColCount), RowCount(ARowCount) {
  TabStop = true;
  Color = clWindow;
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const {
  const int X = 2 + ACol * (DefaultColWidth + GridLineWidth), Y = 2 + ARow * (DefaultRowHeight + GridLineWidth);
  return Bounds(X, Y, DefaultColWidth, DefaultRowHeight);
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = ARow = -1;
  // Tested before dividing, since integer division rounds towards zero and would put X = 1 into
  // column 0. A click on a grid line counts for the cell to its left or above it.
  if (X < 2 || Y < 2 || X >= Width() - 2 || Y >= Height() - 2) return;
  const int C = (X - 2) / (DefaultColWidth + GridLineWidth), R = (Y - 2) / (DefaultRowHeight + GridLineWidth);
  if (C < ColCount && R < RowCount) ACol = C, ARow = R;
}

bool TDrawGrid::MoveTo(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount || ARow >= RowCount) return false;
  bool CanSelect = true;
  // FCol and FRow change after the handler has agreed, so a refused move leaves the selection as
  // it was.
  if (OnSelectCell) OnSelectCell(*this, ACol, ARow, CanSelect);
  if (!CanSelect) return false;
  FCol = ACol;
  FRow = ARow;
  return true;
}

void TDrawGrid::Paint(TCanvas& C) {
  const TRect All = Rect(0, 0, Width(), Height());
  Fill(C, All, Color);
  // Set just for the time the cells are drawn, because C is the caller's canvas and may be gone
  // after Paint.
  FCanvas = &C;
  for (int R = 0; R < RowCount; ++R) {
    for (int Col = 0; Col < ColCount; ++Col) {
      const TRect Cell = CellRect(Col, R);
      if (Cell.Left >= Width() || Cell.Top >= Height()) continue;
      Fill(C, Cell, Color);
      unsigned State = 0;
      if (Col == FCol && R == FRow) State |= static_cast<unsigned>(TGridDrawState::gdSelected);
      if (Focused()) State |= static_cast<unsigned>(TGridDrawState::gdFocused);
      if (OnDrawCell) OnDrawCell(*this, Col, R, Cell, State);
      C.Pen() = TPen{};
      C.Brush().Style = TBrushStyle::bsSolid;
      Fill(C, Rect(Cell.Right, Cell.Top, Cell.Right + GridLineWidth, Cell.Bottom + GridLineWidth), clSilver);
      Fill(C, Rect(Cell.Left, Cell.Bottom, Cell.Right + GridLineWidth, Cell.Bottom + GridLineWidth), clSilver);
    }
  }
  if (Focused()) DrawFocusRect(C, CellRect(FCol, FRow));
  FCanvas = nullptr;
  DrawSunkenFrame(C, All);
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    SetFocus();
    int C, R;
    MouseToCell(X, Y, C, R);
    FPressed = C >= 0 && MoveTo(C, R);
  }
  TWidget::MouseDown(Button, Shift, X, Y);
}

void TDrawGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Was = FPressed;
  FPressed = false;
  TWidget::MouseUp(Button, Shift, X, Y);
  if (Was && Button == TMouseButton::mbLeft && OnClick) OnClick(*this);
}

bool TDrawGrid::KeyDown(const std::string& Key, TShiftState Shift) {
  int C = FCol, R = FRow;
  if (Key == "ArrowLeft")
    --C;
  else if (Key == "ArrowRight")
    ++C;
  else if (Key == "ArrowUp")
    --R;
  else if (Key == "ArrowDown")
    ++R;
  else if (Key == "Home")
    C = 0;
  else if (Key == "End")
    C = ColCount - 1;
  else
    return false;
  // A refused or out-of-range move still counts as handled, so arrows at the edge do nothing;
  // there is no wrap-around.
  if (MoveTo(C, R) && OnClick) OnClick(*this);
  return true;
}

// --- TTrackBar

TTrackBar::TTrackBar(TWidget* AParent) : TWidget(AParent) { TabStop = true; }

void TTrackBar::SetRange(int AMin, int AMax) {
  FMin = AMin;
  // Keeps FMin <= FMax, which std::clamp in SetPosition requires. The position is then clamped
  // again, and OnChange runs if that moves it.
  FMax = std::max(AMin, AMax);
  SetPosition(FPosition);
}

void TTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  if (OnChange) OnChange(*this);
}

namespace {
constexpr int ThumbWidth = 21, ThumbHeight = 11, ChannelX = 14;
}

// With ThumbHeight 11 the top is 13, and a bar 100 high has its bottom at 100 - 8 - 5 - 1 = 86.
// These are the heights of the thumb's centre at FMin and FMax.
int TTrackBar::ChannelTop() const { return 8 + ThumbHeight / 2; }
int TTrackBar::ChannelBottom() const { return std::max(ChannelTop(), Height() - 8 - ThumbHeight / 2 - 1); }

TRect TTrackBar::ThumbRect() const {
  const int Span = FMax - FMin;
  // In a bar 100 high with range 0 to 10, position 5 gives 13 + 5 * 73 / 10 = 49. An empty range
  // puts the thumb at the top.
  const int Y = ChannelTop() + (Span > 0 ? (FPosition - FMin) * (ChannelBottom() - ChannelTop()) / Span : 0);
  return Bounds(ChannelX - 10 + 2, Y - ThumbHeight / 2, ThumbWidth, ThumbHeight);
}

int TTrackBar::PositionAt(int Y) const {
  const int Span = FMax - FMin, Length = ChannelBottom() - ChannelTop();
  if (Span <= 0 || Length <= 0) return FMin;
  const int Offset = std::clamp(Y - ChannelTop(), 0, Length);
  // Half of Length is added to round to the nearest position: in that same bar Y 49 gives (36 * 10
  // + 36) / 73 = 5, the position ThumbRect drew there.
  return FMin + (Offset * Span + Length / 2) / Length;
}

void TTrackBar::Paint(TCanvas& C) {
  TWidget::Paint(C);
  // The channel, sunken, and the ticks on the right.
  DrawSunkenFrame(C, Rect(ChannelX - 2, ChannelTop() - 4, ChannelX + 2, ChannelBottom() + 5));
  const int Span = FMax - FMin, Length = ChannelBottom() - ChannelTop();
  auto Tick = [&](int Pos, int Size) {
    const int Y = ChannelTop() + (Span > 0 ? (Pos - FMin) * Length / Span : 0);
    Line(C, ThumbRect().Right + 2, Y, ThumbRect().Right + 2 + Size, Y, clBlack);
  };
  // With a Frequency of 0 or less the loop would not advance to FMax.
  if (Frequency > 0)
    for (int P = FMin; P < FMax; P += Frequency) Tick(P, 3);
  Tick(FMin, 4);
  Tick(FMax, 4);
  // The thumb points right, towards the ticks.
  const TRect T = ThumbRect();
  Fill(C, Rect(T.Left, T.Top, T.Right - 5, T.Bottom), clBtnFace);
  for (int I = 0; I < 5; ++I) Line(C, T.Right - 5 + I, T.Top + I + 1, T.Right - 5 + I, T.Bottom - I - 1, clBtnFace);
  Line(C, T.Left, T.Bottom - 1, T.Left, T.Top, clBtnHighlight);
  Line(C, T.Left, T.Top, T.Right - 5, T.Top, clBtnHighlight);
  Line(C, T.Right - 5, T.Top, T.Right, T.Top + ThumbHeight / 2, clBtnHighlight);
  Line(C, T.Left, T.Bottom - 1, T.Right - 5, T.Bottom - 1, cl3DDkShadow);
  Line(C, T.Right - 5, T.Bottom - 1, T.Right, T.Top + ThumbHeight / 2 - 1, cl3DDkShadow);
  if (Focused()) DrawFocusRect(C, Rect(0, 0, Width(), Height()));
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    SetFocus();
    const TRect T = ThumbRect();
    if (T.Contains(TPoint{X, Y})) {
      FDragOffset = Y - (T.Top + ThumbHeight / 2);
    } else {
      FDragOffset = -1;
      SetPosition(FPosition + (Y < T.Top ? -PageSize : PageSize));
    }
  }
  TWidget::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragOffset != -1 && (Shift & ssLeft)) SetPosition(PositionAt(Y - FDragOffset));
  TWidget::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragOffset != -1) SetPosition(PositionAt(Y - FDragOffset));
  FDragOffset = -1;
  TWidget::MouseUp(Button, Shift, X, Y);
}

bool TTrackBar::KeyDown(const std::string& Key, TShiftState Shift) {
  if (Key == "ArrowUp" || Key == "ArrowLeft")
    SetPosition(FPosition - LineSize);
  else if (Key == "ArrowDown" || Key == "ArrowRight")
    SetPosition(FPosition + LineSize);
  else if (Key == "PageUp")
    SetPosition(FPosition - PageSize);
  else if (Key == "PageDown")
    SetPosition(FPosition + PageSize);
  else if (Key == "Home")
    SetPosition(FMin);
  else if (Key == "End")
    SetPosition(FMax);
  else
    return false;
  return true;
}

// --- TPageControl, TTabSheet

TPageControl::TPageControl(TWidget* AParent) : TWidget(AParent) { TabStop = true; }

void TPageControl::Place(TTabSheet& Sheet) {
  Sheet.SetBounds(4, TabHeight + 4, Width() - 8, Height() - TabHeight - 8);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWidget::SetBounds(ALeft, ATop, AWidth, AHeight);
  for (TTabSheet* Sheet : FPages) Place(*Sheet);
}

// Does not raise OnChange: MouseDown and KeyDown do that themselves after a user's change.
void TPageControl::SetActivePageIndex(int Value) {
  if (Value < 0 || Value >= PageCount() || Value == FActive) return;
  TDialogForm* F = Form();
  // The focus does not stay on a page that goes out of sight.
  if (F && F->ActiveControl() && FActive >= 0) {
    // Walks up from the focused widget to see whether it sits inside the page about to be hidden;
    // the focus then goes to the tabs.
    for (TWidget* W = F->ActiveControl(); W; W = W->Parent())
      if (W == FPages[static_cast<size_t>(FActive)]) {
        F->SetActiveControl(this);
        break;
      }
  }
  FActive = Value;
  for (int I = 0; I < PageCount(); ++I) FPages[static_cast<size_t>(I)]->SetVisible(I == FActive);
}

TRect TPageControl::TabRect(int Index) {
  TCanvas& C = Measure(*this);
  int X = 2;
  for (int I = 0; I < Index; ++I) X += C.TextWidth(FPages[static_cast<size_t>(I)]->Caption) + 12;
  const int W = C.TextWidth(FPages.at(static_cast<size_t>(Index))->Caption) + 12;
  // With captions 30 and 40 wide the tabs span 2 to 44 and 44 to 96; when the second is active it
  // grows to 42 to 98 and reaches one pixel into the page frame.
  return Index == FActive ? Rect(X - 2, 0, X + W + 2, TabHeight + 1) : Rect(X, 2, X + W, TabHeight);
}

void TPageControl::Paint(TCanvas& C) {
  TWidget::Paint(C);
  DrawRaisedFrame(C, Rect(0, TabHeight, Width(), Height()));
  for (int I = 0; I < PageCount(); ++I) {
    if (I == FActive) continue;
    const TRect T = TabRect(I);
    Line(C, T.Left, T.Bottom - 1, T.Left, T.Top, clBtnHighlight);
    Line(C, T.Left, T.Top, T.Right - 1, T.Top, clBtnHighlight);
    Line(C, T.Right - 1, T.Top + 1, T.Right - 1, T.Bottom, cl3DDkShadow);
    Line(C, T.Right - 2, T.Top + 1, T.Right - 2, T.Bottom, clBtnShadow);
    TextAt(C, T.Left + 6, T.Top + 3, FPages[static_cast<size_t>(I)]->Caption);
  }
  if (FActive >= 0) {
    const TRect T = TabRect(FActive);
    // Wipes the page frame's top line under the tab, so tab and page join.
    Fill(C, Rect(T.Left + 1, T.Top + 1, T.Right - 2, T.Bottom + 1), Color);
    Line(C, T.Left, T.Bottom, T.Left, T.Top, clBtnHighlight);
    Line(C, T.Left, T.Top, T.Right - 1, T.Top, clBtnHighlight);
    Line(C, T.Right - 1, T.Top + 1, T.Right - 1, T.Bottom, cl3DDkShadow);
    Line(C, T.Right - 2, T.Top + 1, T.Right - 2, T.Bottom, clBtnShadow);
    TextAt(C, T.Left + 8, T.Top + 4, FPages[static_cast<size_t>(FActive)]->Caption);
    if (Focused()) DrawFocusRect(C, Rect(T.Left + 4, T.Top + 3, T.Right - 4, T.Bottom - 2));
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft && Y < TabHeight + 1) {
    for (int I = 0; I < PageCount(); ++I) {
      if (TabRect(I).Contains(TPoint{X, Y})) {
        SetFocus();
        if (I != FActive) {
          SetActivePageIndex(I);
          if (OnChange) OnChange(*this);
        }
        break;
      }
    }
  }
  TWidget::MouseDown(Button, Shift, X, Y);
}

bool TPageControl::KeyDown(const std::string& Key, TShiftState Shift) {
  int To;
  if (Key == "ArrowLeft")
    To = FActive - 1;
  else if (Key == "ArrowRight")
    To = FActive + 1;
  else
    return false;
  if (To >= 0 && To < PageCount()) {
    SetActivePageIndex(To);
    if (OnChange) OnChange(*this);
  }
  return true;
}

TTabSheet::TTabSheet(TPageControl* APageControl, std::string ACaption)
    : TWidget(APageControl), Caption(std::move(ACaption)) {
  // FPages holds plain pointers in tab order; ownership went to the control's child list in the
  // base constructor. The sheet must be in FPages before PageIndex can find it. The first sheet
  // made becomes the active one.
  APageControl->FPages.push_back(this);
  APageControl->Place(*this);
  if (APageControl->FActive < 0) APageControl->FActive = 0;
  SetVisible(PageIndex() == APageControl->FActive);
}

int TTabSheet::PageIndex() const {
  const auto& Pages = static_cast<TPageControl*>(Parent())->FPages;
  return static_cast<int>(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

// --- TStatusBar

TStatusBar::TStatusBar(TWidget* AParent) : TWidget(AParent) {
  // Read from the parent once, so the parent needs its size by now; the anchors then keep the bar
  // at the bottom and at full width.
  SetBounds(0, AParent->Height() - BarHeight, AParent->Width(), BarHeight);
  Anchors = akLeft | akRight | akBottom;
}

void TStatusBar::Paint(TCanvas& C) {
  TWidget::Paint(C);
  const TRect Panel = Rect(0, 2, Width(), Height());
  Line(C, Panel.Left, Panel.Top, Panel.Right, Panel.Top, clBtnShadow);
  Line(C, Panel.Left, Panel.Bottom - 1, Panel.Right, Panel.Bottom - 1, clBtnHighlight);
  TextAt(C, 4, Panel.Top + (Panel.Height() - C.TextHeight("Mg")) / 2, SimpleText);
}

// --- TDialogForm

TDialogForm::TDialogForm(std::string ACaption, int AClientWidth, int AClientHeight)
    : TWidget(nullptr), Caption(std::move(ACaption)) {
  SetBounds(0, 0, AClientWidth, AClientHeight);
}

TDialogForm::~TDialogForm() {
  // The children are destroyed while this is still a TDialogForm, so their destructors can call
  // Forget on members that still exist.
  FCapture = FActive = nullptr;
  DestroyChildren();
}

void TDialogForm::Forget(TWidget* W) {
  if (FCapture == W) FCapture = nullptr;
  if (FActive == W) FActive = nullptr;
}

TModalResult TDialogForm::ShowModal() {
  ModalResult = mrNone;
  FShowing = true;
  if (!FActive) SelectNext(true);
  DoShow();
  struct TEnd {
    bool& Showing;
    ~TEnd() { Showing = false; }
  } End{FShowing};
  if (CurrentModalLoop) {
    // A copy, so that a nested TModalLoopScope can replace CurrentModalLoop while this one is
    // running.
    TModalLoop Loop = CurrentModalLoop;
    Loop(*this);
  }
  // A loop that ends without an answer, or no loop at all, counts as a cancel.
  if (ModalResult == mrNone) ModalResult = mrCancel;
  return ModalResult;
}

void TDialogForm::SetActiveControl(TWidget* W, bool ByTab) {
  if (W == FActive) return;
  TWidget* Old = FActive;
  // Set before the notifications, so Focused() already gives the new answer inside DoExit and
  // DoEnter.
  FActive = W;
  if (Old) Old->DoExit();
  if (W) W->DoEnter(ByTab);
}

void TDialogForm::SelectNext(bool Forward) {
  std::vector<TWidget*> Stops;
  CollectTabStops(*this, Stops);
  if (Stops.empty()) return;
  auto It = std::find(Stops.begin(), Stops.end(), FActive);
  size_t I;
  // A focus that is no tab stop starts at the first or last. Backwards adds the size minus one
  // rather than just subtracting, as size_t has no negatives: from 0 of 3 stops, (0 + 3 - 1) % 3 =
  // 2.
  if (It == Stops.end())
    I = Forward ? 0 : Stops.size() - 1;
  else if (Forward)
    I = (static_cast<size_t>(It - Stops.begin()) + 1) % Stops.size();
  else
    I = (static_cast<size_t>(It - Stops.begin()) + Stops.size() - 1) % Stops.size();
  SetActiveControl(Stops[I], true);
}

void TDialogForm::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The first press captures its widget until a button is released, so a drag that leaves the
  // widget still reaches it. X and Y are client coordinates of the form and are turned into the
  // target's own.
  TWidget* Target = FCapture ? FCapture : WidgetAt(TPoint{X, Y});
  FCapture = Target;
  const TPoint Origin = Target->ClientToForm(TPoint{});
  Target->MouseDown(Button, Shift | (Button == TMouseButton::mbLeft ? ssLeft : 0u), X - Origin.X, Y - Origin.Y);
}

void TDialogForm::HandleMouseMove(TShiftState Shift, int X, int Y) {
  TWidget* Target = FCapture ? FCapture : WidgetAt(TPoint{X, Y});
  const TPoint Origin = Target->ClientToForm(TPoint{});
  Target->MouseMove(Shift, X - Origin.X, Y - Origin.Y);
}

void TDialogForm::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWidget* Target = FCapture ? FCapture : WidgetAt(TPoint{X, Y});
  // Released before the call, so a handler that opens another dialog does not leave this form
  // holding the mouse.
  FCapture = nullptr;
  const TPoint Origin = Target->ClientToForm(TPoint{});
  Target->MouseUp(Button, Shift, X - Origin.X, Y - Origin.Y);
}

void TDialogForm::HandleKeyDown(const std::string& Key, TShiftState Shift) {
  if (Key == "Tab") {
    SelectNext(!(Shift & ssShift));
    return;
  }
  if (Shift & ssAlt) {
    // Bit 0x20 turns S (53) into s (73), the lower case AcceleratorOf returns. Longer key names
    // give 0, and the test on Letter keeps that 0 from matching a button without an accelerator.
    const char Letter = Key.size() == 1 ? static_cast<char>(Key[0] | 0x20) : 0;
    if (TButton* B = FindButton(*this, [&](TButton& B) { return Letter && AcceleratorOf(B.Caption) == Letter; })) {
      B->SetFocus();
      B->Click();
    }
    return;
  }
  // The focused widget comes before the default and cancel buttons, unless it is hidden. Alt keys
  // returned above and do not get this far.
  if (FActive && FActive->Showing() && FActive->KeyDown(Key, Shift)) return;
  if (Key == "Enter") {
    if (TButton* B = FindButton(*this, [](TButton& B) { return B.Default; })) B->Click();
  } else if (Key == "Escape") {
    if (TButton* B = FindButton(*this, [](TButton& B) { return B.Cancel; })) B->Click();
  }
}

std::unique_ptr<TCanvas> TDialogForm::PaintClient() {
  auto C = std::make_unique<TCanvas>(Width(), Height());
  UseFormFont(*this, *C);
  Paint(*C);
  PaintChildren(*C);
  return C;
}

std::unique_ptr<TCanvas> TDialogForm::PaintWindow() {
  std::unique_ptr<TCanvas> Client = PaintClient();
  // The client picture lies at FrameWidth, FrameWidth + CaptionHeight, so subtract that from
  // window coordinates before calling the Handle methods.
  auto C = std::make_unique<TCanvas>(Width() + 2 * FrameWidth, Height() + CaptionHeight + 2 * FrameWidth);
  Fill(*C, Rect(0, 0, C->Width(), C->Height()), clBtnFace);
  DrawRaisedFrame(*C, Rect(0, 0, C->Width(), C->Height()));
  Fill(*C, Rect(FrameWidth, FrameWidth, C->Width() - FrameWidth, FrameWidth + CaptionHeight), clActiveCaption);
  UseFormFont(*this, *C);
  C->Font().Style = fsBold;
  C->Font().Color = clCaptionText;
  TextAt(*C, FrameWidth + 6, FrameWidth + (CaptionHeight - C->TextHeight("Mg")) / 2, Caption);
  C->Draw(FrameWidth, FrameWidth + CaptionHeight, *Client);
  return C;
}

// --- TModalLoopScope

TModalLoopScope::TModalLoopScope(TModalLoop Loop) : FPrevious(std::exchange(CurrentModalLoop, std::move(Loop))) {}

// Scopes nest like a stack: end the inner one before the outer, on the thread that made it.
TModalLoopScope::~TModalLoopScope() { CurrentModalLoop = std::move(FPrevious); }

}  // namespace tapkit
