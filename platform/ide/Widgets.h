// The few widgets the designer's dialogs are built from, painted on a
// TCanvas and driven by mouse and key events that the host passes in, so
// that a dialog runs the same under a test, a script or the browser
// designer, and can be written to PNG.
//
// Coordinates are each widget's own, origin at its top left corner. A
// widget owns its children. Keys are named as the browser names them
// ("Enter", "Tab", "ArrowUp", "Backspace", or the typed character).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/Canvas.h"
#include "../rtl/Types.h"

namespace tapkit {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1u << 0, ssAlt = 1u << 1, ssCtrl = 1u << 2, ssLeft = 1u << 3 };
using TShiftState = unsigned;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

enum TAnchor : unsigned { akLeft = 1u << 0, akTop = 1u << 1, akRight = 1u << 2, akBottom = 1u << 3 };

class TDialogForm;
class TWidget;

using TWidgetEvent = std::function<void(TWidget& Sender)>;

class TWidget {
 public:
  explicit TWidget(TWidget* AParent);
  virtual ~TWidget();
  TWidget(const TWidget&) = delete;
  TWidget& operator=(const TWidget&) = delete;

  std::string Name;

  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  TRect BoundsRect() const { return FBounds; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetSize(int AWidth, int AHeight) { SetBounds(Left(), Top(), AWidth, AHeight); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // Visible, and so are all its parents.
  bool Showing() const;
  unsigned Anchors = akLeft | akTop;

  TWidget* Parent() const { return FParent; }
  const std::vector<std::unique_ptr<TWidget>>& Children() const { return FChildren; }
  TDialogForm* Form();
  // Where a point of this widget lies in the form's client area.
  TPoint ClientToForm(TPoint P) const;

  // Widgets that take the keyboard; Tab visits them in creation order.
  bool TabStop = false;
  bool Focused();
  void SetFocus();

  TColor Color = clBtnFace;

  // Draws the widget on C, which is the widget's size; children are drawn
  // over it afterwards.
  virtual void Paint(TCanvas& C);
  void PaintTo(TCanvas& Target, int X, int Y);

  // The deepest showing child under a point, or this widget.
  TWidget* WidgetAt(TPoint P);

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // True when the widget used the key.
  virtual bool KeyDown(const std::string& Key, TShiftState Shift) { return false; }
  // Focus arrives; ByTab when the keyboard brought it.
  virtual void DoEnter(bool ByTab) {}
  virtual void DoExit() {}

  std::function<void(TWidget& Sender, TMouseButton, TShiftState, int X, int Y)> OnMouseDown;
  std::function<void(TWidget& Sender, TShiftState, int X, int Y)> OnMouseMove;
  std::function<void(TWidget& Sender, TMouseButton, TShiftState, int X, int Y)> OnMouseUp;

 protected:
  void PaintChildren(TCanvas& C);
  void DestroyChildren();

 private:
  TWidget* FParent;
  std::vector<std::unique_ptr<TWidget>> FChildren;
  TRect FBounds;
  bool FVisible = true;
};

// Sets the canvas font to the form's font (the dialog's controls share it).
void UseFormFont(TWidget& W, TCanvas& C);
// The raised and sunken bevels of the desktop's controls.
void DrawRaisedFrame(TCanvas& C, const TRect& R);
void DrawSunkenFrame(TCanvas& C, const TRect& R);
// A dotted frame in pmNot, so that drawing it twice takes it away.
void DrawFocusRect(TCanvas& C, const TRect& R);

class TLabel : public TWidget {
 public:
  TLabel(TWidget* AParent, int ALeft, int ATop, std::string ACaption);
  const std::string& Caption() const { return FCaption; }
  // The label grows to its text, as an auto-sized label does.
  void SetCaption(const std::string& Value);
  void Paint(TCanvas& C) override;

 private:
  std::string FCaption;
};

// A caption with '&' before the accelerator letter ("&OK"); "&&" is an '&'.
class TButton : public TWidget {
 public:
  TButton(TWidget* AParent, std::string ACaption);
  std::string Caption;
  bool Default = false;  // Enter anywhere in the form clicks it
  bool Cancel = false;   // Escape clicks it
  TModalResult ModalResult = mrNone;
  TWidgetEvent OnClick;

  void Click();
  void Paint(TCanvas& C) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool KeyDown(const std::string& Key, TShiftState Shift) override;

 private:
  bool FPressed = false;
};

class TEdit : public TWidget {
 public:
  explicit TEdit(TWidget* AParent);
  const std::string& Text() const { return FText; }
  // Every change of the text, by the user or by the program, fires OnChange.
  void SetText(const std::string& Value);
  int SelStart() const { return FSelStart; }
  int SelLength() const { return FSelLength; }
  void SelectAll();
  TWidgetEvent OnChange;

  void Paint(TCanvas& C) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool KeyDown(const std::string& Key, TShiftState Shift) override;
  void DoEnter(bool ByTab) override;

 private:
  void Replace(const std::string& With);
  std::string FText;
  int FSelStart = 0;
  int FSelLength = 0;
};

// Whatever OnPaint draws on the box's own canvas, which keeps it: drawing
// on Canvas() outside OnPaint (a marker) stays until the box is painted
// again. Invalidate asks for OnPaint before the box is next shown.
class TPaintBox : public TWidget {
 public:
  explicit TPaintBox(TWidget* AParent);
  TCanvas& Canvas();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Invalidate() { FDirty = true; }
  // Paints now when the box is on the screen, else at the next showing.
  void Repaint();
  std::function<void(TPaintBox& Sender)> OnPaint;
  void Paint(TCanvas& C) override;

 private:
  void Refresh();
  std::unique_ptr<TCanvas> FCanvas;
  bool FDirty = true;
};

enum class TGridDrawState : unsigned { gdNone = 0, gdSelected = 1, gdFocused = 2 };

// Cells DefaultColWidth x DefaultRowHeight behind a two-pixel sunken border,
// a grid line after each; OnDrawCell paints them. No fixed rows or columns.
class TDrawGrid : public TWidget {
 public:
  TDrawGrid(TWidget* AParent, int AColCount, int ARowCount);
  int ColCount, RowCount;
  int DefaultColWidth = 24;
  int DefaultRowHeight = 24;
  int GridLineWidth = 1;
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Makes a cell current if OnSelectCell lets it; false when refused.
  bool MoveTo(int ACol, int ARow);
  TRect CellRect(int ACol, int ARow) const;
  // The cell under a point, -1 and -1 outside the cells.
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

  std::function<void(TDrawGrid& Sender, int ACol, int ARow, const TRect& Rect, unsigned State)> OnDrawCell;
  std::function<void(TDrawGrid& Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  // After a click on a cell, and after the keyboard moved the current cell.
  TWidgetEvent OnClick;

  TCanvas* Canvas() { return FCanvas; }  // while painting only
  void Paint(TCanvas& C) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool KeyDown(const std::string& Key, TShiftState Shift) override;

 private:
  int FCol = 0, FRow = 0;
  bool FPressed = false;
  TCanvas* FCanvas = nullptr;
};

// A vertical trackbar: Min at the top, the thumb dragged along the channel,
// a press beside it pages towards the pointer, ticks every Frequency on the
// right. Every change of Position, by the user or the program, fires
// OnChange.
class TTrackBar : public TWidget {
 public:
  explicit TTrackBar(TWidget* AParent);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  void SetRange(int AMin, int AMax);
  void SetPosition(int Value);
  int Frequency = 1;
  int PageSize = 2;
  int LineSize = 1;
  TWidgetEvent OnChange;

  TRect ThumbRect() const;
  // The position whose thumb centre is nearest to Y.
  int PositionAt(int Y) const;

  void Paint(TCanvas& C) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool KeyDown(const std::string& Key, TShiftState Shift) override;

 private:
  int ChannelTop() const;
  int ChannelBottom() const;
  int FMin = 0, FMax = 10, FPosition = 0;
  int FDragOffset = -1;  // pointer to thumb centre while dragging
};

class TTabSheet;

// Tabs along the top; the active sheet fills the rest.
class TPageControl : public TWidget {
 public:
  explicit TPageControl(TWidget* AParent);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
  int ActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int Value);
  TWidgetEvent OnChange;
  TRect TabRect(int Index);

  void Paint(TCanvas& C) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool KeyDown(const std::string& Key, TShiftState Shift) override;

  static constexpr int TabHeight = 20;

 private:
  friend class TTabSheet;
  void Place(TTabSheet& Sheet);
  std::vector<TTabSheet*> FPages;
  int FActive = -1;
};

class TTabSheet : public TWidget {
 public:
  TTabSheet(TPageControl* APageControl, std::string ACaption);
  std::string Caption;
  int PageIndex() const;
};

// One simple panel along the bottom of the form.
class TStatusBar : public TWidget {
 public:
  explicit TStatusBar(TWidget* AParent);
  std::string SimpleText;
  void Paint(TCanvas& C) override;
  static constexpr int BarHeight = 19;
};

// A dialog: a client area of widgets on the face color, with a caption,
// shown modally. The form passes the host's events to the widget under the
// pointer (or the one that took the press, until the button comes up) and
// keys to the focused widget; Tab moves the focus, Enter clicks the default
// button and Escape the cancel button.
class TDialogForm : public TWidget {
 public:
  TDialogForm(std::string ACaption, int AClientWidth, int AClientHeight);
  ~TDialogForm() override;

  std::string Caption;
  std::string FontName = "MS Sans Serif";
  int FontSize = 8;
  TModalResult ModalResult = mrNone;

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }

  // Runs the thread's modal loop (see TModalLoopScope) until ModalResult is
  // set; a loop that returns without one, or no loop at all, cancels.
  TModalResult ShowModal();
  bool IsShowing() const { return FShowing; }

  TWidget* ActiveControl() const { return FActive; }
  void SetActiveControl(TWidget* W, bool ByTab = false);
  // The next (or previous) widget that takes the keyboard and is showing.
  void SelectNext(bool Forward);

  // The host's events, in client coordinates.
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseMove(TShiftState Shift, int X, int Y);
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleKeyDown(const std::string& Key, TShiftState Shift);

  // The client area, and the window with its frame and caption bar.
  std::unique_ptr<TCanvas> PaintClient();
  std::unique_ptr<TCanvas> PaintWindow();
  static constexpr int FrameWidth = 3;
  static constexpr int CaptionHeight = 22;

  // Widgets call this when they go, so that no event reaches them after.
  void Forget(TWidget* W);

 protected:
  // Before the first showing: everything is built, nothing painted yet.
  virtual void DoShow() {}

 private:
  TWidget* FCapture = nullptr;
  TWidget* FActive = nullptr;
  bool FShowing = false;
};

// What ShowModal runs on this thread: the host's event loop, which returns
// when the form has a ModalResult (or gives up). Nested scopes stack.
using TModalLoop = std::function<void(TDialogForm& Form)>;
class TModalLoopScope {
 public:
  explicit TModalLoopScope(TModalLoop Loop);
  ~TModalLoopScope();
  TModalLoopScope(const TModalLoopScope&) = delete;
  TModalLoopScope& operator=(const TModalLoopScope&) = delete;

 private:
  TModalLoop FPrevious;
};

}  // namespace tapkit
