// The color dialog's costs in the designer: opening it (built, set to a
// value, drawn with its hue field), drawing it again, and one drag step in
// the hue field, which is what each mouse move of the browser designer asks.
#include <benchmark/benchmark.h>

#include "tapkitdesign.h"

using namespace tapkit;

namespace {

void BM_ColorDialogOpen(benchmark::State& State) {
  for (auto _ : State) {
    TIWQVOMOBILEColorForm Form(&IWQVOMOBILECustomColors());
    Form.SetSelectedIdentifier("$00336699");
    benchmark::DoNotOptimize(Form.PaintWindow());
  }
}
BENCHMARK(BM_ColorDialogOpen)->Unit(benchmark::kMillisecond);

void BM_ColorDialogRedraw(benchmark::State& State) {
  TIWQVOMOBILEColorForm Form(&IWQVOMOBILECustomColors());
  Form.PaintWindow();
  for (auto _ : State) benchmark::DoNotOptimize(Form.PaintWindow());
}
BENCHMARK(BM_ColorDialogRedraw)->Unit(benchmark::kMillisecond);

void BM_ColorDialogRedrawAsPNG(benchmark::State& State) {
  TIWQVOMOBILEColorForm Form(&IWQVOMOBILECustomColors());
  Form.PaintWindow();
  for (auto _ : State) benchmark::DoNotOptimize(Form.PaintWindow()->PNGData());
}
BENCHMARK(BM_ColorDialogRedrawAsPNG)->Unit(benchmark::kMillisecond);

void BM_ColorFieldDragStep(benchmark::State& State) {
  TIWQVOMOBILEColorForm Form(&IWQVOMOBILECustomColors());
  Form.PaintClient();
  const TPoint Origin = Form.PaintBoxColor->ClientToForm(TPoint{});
  Form.HandleMouseDown(TMouseButton::mbLeft, 0, Origin.X + 50, Origin.Y + 50);
  int X = 0;
  for (auto _ : State) {
    X = (X + 1) % 150;
    Form.HandleMouseMove(ssLeft, Origin.X + 20 + X, Origin.Y + 60);
  }
  Form.HandleMouseUp(TMouseButton::mbLeft, 0, Origin.X + 20, Origin.Y + 60);
}
BENCHMARK(BM_ColorFieldDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
