#include "FormDesigner.h"

#include <algorithm>

namespace tapkit {

namespace {

void PaintChildren(TIWContainer& Container, TCanvas& Target, int X, int Y) {
  for (TIWBaseControl* C : Container.ZOrderedControls()) {
    if (C->Width() <= 0 || C->Height() <= 0) continue;
    // A painter that fails leaves its frame: one control must not hide the form.
    try {
      C->IWPaint();
      Target.Draw(X + C->Left(), Y + C->Top(), C->Canvas());
    } catch (const std::exception&) {
      TCanvas& Frame = C->Canvas();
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

}  // namespace

void AlignDesignControls(TIWContainer& Container) {
  const std::vector<TIWBaseControl*>& Controls = Container.ControlList();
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
