/*
 * Lays out, checks, draws and hit-tests a form for the designer. Alignment writes new bounds into
 * the controls themselves, and both the check and the drawing run it first, so they judge and
 * paint the same layout; hit-testing reads the bounds as they stand, so it matches a picture
 * painted beforehand. Drawing and hit-testing walk the z-order in opposite directions and add up
 * container offsets on the way down. Call CheckDesignForm before PaintDesignForm, since the
 * painting applies no upper size limits of its own.
 */
#include "FormDesigner.h"

#include <algorithm>

namespace tapkit {

namespace {

// X and Y are the container's corner on Target. Inner controls go straight onto Target after their
// container, so they cover it and are not cut off at its edges.
void PaintChildren(TIWContainer& Container, TCanvas& Target, int X, int Y) {
  for (TIWBaseControl* C : Container.ZOrderedControls()) {
    if (C->Width() <= 0 || C->Height() <= 0) continue;
    // A painter that fails leaves its frame: one control must not hide the form.
    try {
      C->IWPaint();
      Target.Draw(X + C->Left(), Y + C->Top(), C->Canvas());
    } catch (const std::exception&) {
      TCanvas& Frame = C->Canvas();
      // The clear brush keeps whatever the painter managed to draw visible inside the red frame.
      Frame.Brush().Style = TBrushStyle::bsClear;
      Frame.Pen().Color = clRed;
      Frame.Rectangle(0, 0, C->Width(), C->Height());
      Target.Draw(X + C->Left(), Y + C->Top(), Frame);
    }
    if (auto* Inner = dynamic_cast<TIWContainer*>(C)) PaintChildren(*Inner, Target, X + C->Left(), Y + C->Top());
  }
}

TIWBaseControl* ControlAt(TIWContainer& Container, TPoint At, TPoint Offset, TPoint* Origin) {
  const std::vector<TIWBaseControl*> Ordered = Container.ZOrderedControls();
  // Last in z-order is painted last and so lies on top; the first hit from the back wins. With a
  // container at 10,10 and a child in it at 5,5, the child's Corner is 15,15. Origin stays
  // untouched on a miss.
  for (auto It = Ordered.rbegin(); It != Ordered.rend(); ++It) {
    TIWBaseControl* C = *It;
    const TPoint Corner{Offset.X + C->Left(), Offset.Y + C->Top()};
    if (!Rect(Corner.X, Corner.Y, Corner.X + C->Width(), Corner.Y + C->Height()).Contains(At)) continue;
    if (auto* Inner = dynamic_cast<TIWContainer*>(C))
      if (TIWBaseControl* Child = ControlAt(*Inner, At, Corner, Origin)) return Child;
    if (Origin) *Origin = Corner;
    return C;
  }
  return nullptr;
}

std::string Label(const TComponent& C) { return C.Name().empty() ? C.ClassName() : C.Name(); }

void CheckSide(const std::string& Path, int Value) {
  if (Value < 0) throw EConvertError(Path + " cannot be negative (" + std::to_string(Value) + ")");
  if (Value > MaxDesignSide)
    throw EConvertError(Path + " " + std::to_string(Value) + " is more than the designer draws (at most " +
                        std::to_string(MaxDesignSide) + ")");
}

void CheckOffset(const std::string& Path, int Value) {
  if (Value < -MaxDesignOffset || Value > MaxDesignOffset)
    throw EConvertError(Path + " " + std::to_string(Value) + " lies too far from the form (at most " +
                        std::to_string(MaxDesignOffset) + " either way)");
}

// Fonts anywhere in a component's published sub-objects and collections.
void CheckFonts(TPersistent& Instance, const std::string& Path, int Depth) {
  if (auto* Font = dynamic_cast<TIWFont*>(&Instance); Font && Font->Size() < 0)
    throw EConvertError(Path + ".Size cannot be negative (" + std::to_string(Font->Size()) + ")");
  // Bounds the recursion: the start is depth 0, so objects down to depth 7 have their own font
  // size checked, but nothing below them is visited.
  if (Depth > 6) return;
  if (auto* Items = dynamic_cast<TCollection*>(&Instance)) {
    for (int I = 0; I < Items->Count(); ++I)
      CheckFonts(*Items->Items(I), Path + "[" + std::to_string(I) + "]", Depth + 1);
    return;
  }
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    if (P->Kind != TPropKind::Object || !P->Object) continue;
    if (TPersistent* Sub = P->Object(Instance)) CheckFonts(*Sub, Path + "." + P->Name, Depth + 1);
  }
}

}  // namespace

void CheckDesignForm(TIWContainer& Form) {
  const std::string FormName = Label(Form);
  CheckSide(FormName + ".Width", Form.Width());
  CheckSide(FormName + ".Height", Form.Height());
  AlignDesignControls(Form);
  // The 64-bit cast comes before the multiplication. A 4096 by 4096 form uses 16777216 of the
  // 25165824 pixels, so one control of 2048 by 4096 still fits exactly and one pixel more is
  // refused.
  int64_t Pixels = int64_t{Form.Width()} * Form.Height();
  CheckFonts(Form, FormName, 0);
  for (TComponent* C : Form.ComponentList()) {
    const std::string Name = Label(*C);
    if (auto* Control = dynamic_cast<TIWBaseControl*>(C)) {
      CheckSide(Name + ".Width", Control->Width());
      CheckSide(Name + ".Height", Control->Height());
      CheckOffset(Name + ".Left", Control->Left());
      CheckOffset(Name + ".Top", Control->Top());
      Pixels += int64_t{Control->Width()} * Control->Height();
      if (Pixels > MaxDesignPixels)
        throw EConvertError(Name + ": the form and its controls would take more than the designer draws (" +
                            std::to_string(MaxDesignPixels / (1024 * 1024)) + " million pixels in all)");
    }
    CheckFonts(*C, Name, 0);
  }
}

void AlignDesignControls(TIWContainer& Container) {
  const std::vector<TIWBaseControl*>& Controls = Container.ControlList();
  // Bounds runs parallel to Controls, so one index serves both. A container gets its own new size
  // before the recursion, because its children align to that size.
  const std::vector<TRect> Bounds = AlignedBounds(Controls, Container.Width(), Container.Height());
  for (size_t i = 0; i < Controls.size(); ++i) {
    TIWBaseControl* C = Controls[i];
    if (C->Align() != alNone) {
      const TRect& R = Bounds[i];
      C->SetBounds(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
    }
    if (auto* Inner = dynamic_cast<TIWContainer*>(C)) AlignDesignControls(*Inner);
  }
}

std::unique_ptr<TCanvas> PaintDesignForm(TIWContainer& Form) {
  AlignDesignControls(Form);
  auto Target = std::make_unique<TCanvas>(std::max(Form.Width(), 1), std::max(Form.Height(), 1));
  PaintChildren(Form, *Target, 0, 0);
  return Target;
}

TIWBaseControl* DesignControlAt(TIWContainer& Form, TPoint At, TPoint* Origin) {
  return ControlAt(Form, At, TPoint{0, 0}, Origin);
}

}  // namespace tapkit
