// Server-side costs of the containers: a page transition's rendering by
// page count, and a popup's rendering and asynchronous redraw.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"

using namespace tapkit;

namespace {

// Times how long the server takes to render a page transition and a popup, the popup both as full
// HTML and as an asynchronous answer. Each benchmark makes its own fixture and controls before the
// timed loop, so only the work inside the loop is measured. The fixture's members are initialized
// in the order declared: App must come before Form, and App and Page before Context, which are
// built from them.
struct TFixture {
  TIWApplication App{"s", "t"};
  TIWAppForm* Form = new TIWAppForm(&App);
  TIWPageContext40 Page;
  TIWCompContext Context{&App, Page};
};

void BM_RenderPageTransition(benchmark::State& State) {
  TFixture F;
  auto* T = new TPEXIPhonePageTransition(F.Form);
  T->SetName("Pages");
  T->SetParent(F.Form);
  for (int i = 0; i < State.range(0); ++i) {
    auto* R = new TPEXIPhoneRegion(F.Form);
    R->SetName("Page" + std::to_string(i));
    R->SetParent(F.Form);
    T->Regions().Add()->SetIPhoneRegion(R);
  }
  for (auto _ : State) benchmark::DoNotOptimize(T->RenderHTML(F.Context));
}
BENCHMARK(BM_RenderPageTransition)->Arg(3)->Arg(30);

TPEXIPhonePopup* NewPopup(TFixture& F, int Buttons) {
  auto* P = new TPEXIPhonePopup(F.Form);
  P->SetName("Popup1");
  P->SetCaption("Share with \"friends\"");
  P->SetShowPopup(true);
  P->SetParent(F.Form);
  for (int i = 0; i < Buttons; ++i) P->Buttons().Add()->SetCaption("Button " + std::to_string(i));
  return P;
}

void BM_RenderPopup(benchmark::State& State) {
  TFixture F;
  TPEXIPhonePopup* P = NewPopup(F, static_cast<int>(State.range(0)));
  for (auto _ : State) {
    // Emptied on every pass so that nothing one rendering leaves in the page context carries over
    // to the next; the clearing is part of the measured time.
    F.Page.Clear();
    benchmark::DoNotOptimize(P->RenderHTML(F.Context));
  }
}
BENCHMARK(BM_RenderPopup)->Arg(3)->Arg(10);

void BM_RenderAsyncPopup(benchmark::State& State) {
  TFixture F;
  TPEXIPhonePopup* P = NewPopup(F, 3);
  // Stands outside the loop and lasts until the function returns, so every pass runs under the
  // same binding.
  TIWApplication::TBinding Bind(&F.App);
  for (auto _ : State) {
    F.App.CallBackResponse().Clear();
    benchmark::DoNotOptimize(P->RenderAsync(F.Context));
  }
}
BENCHMARK(BM_RenderAsyncPopup);

}  // namespace
