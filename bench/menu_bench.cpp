// Server-side costs of the tab-bar menu and the scroll region: rendering a
// five-tab menu, its in-place update after a badge change, and a scroll
// region holding fifty labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"

using namespace tapkit;

namespace {

// Builds the menu that both menu benchmarks measure, parented to Form with tab 1 selected.
// Indicators are visible on tabs 0, 2 and 4 only, so a render covers items with and without a
// visible badge.
TPEXIPhoneMenu* FiveTabs(TIWAppForm* Form) {
  auto* M = new TPEXIPhoneMenu(Form);
  M->SetName("Menu1");
  M->SetParent(Form);
  for (int i = 0; i < 5; ++i) {
    TIPhoneMenuItem* Item = M->Items().Add();
    Item->SetCaption("Tab " + std::to_string(i));
    Item->SetImage("/tab" + std::to_string(i) + ".svg");
    Item->SetIndicatorCaption(std::to_string(i));
    Item->SetIndicatorVisible(i % 2 == 0);
  }
  M->SetSelectedIndex(1);
  // The handler is empty but assigned, so the item-click event counts as handled.
  M->OnAsyncItemClick = [](TObject*, TStringList&, int) {};
  return M;
}

void BM_MenuRenderHTML5Tabs(benchmark::State& State) {
  TIWApplication App("s", "t");
  auto* Form = new TIWAppForm(&App);
  TPEXIPhoneMenu* M = FiveTabs(Form);
  size_t Bytes = 0;
  for (auto _ : State) {
    // The page and component contexts are made anew in each pass, so their construction is part of
    // the measured time.
    TIWPageContext40 Page;
    TIWCompContext Context(&App, Page);
    std::unique_ptr<TIWHTMLTag> Tag = M->RenderHTML(Context);
    Bytes = Tag->Contents().TextAt(0)->size();
    benchmark::DoNotOptimize(Tag);
  }
  // Set once after the loop, from the size of the last rendered text.
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_MenuRenderHTML5Tabs);

void BM_MenuRenderAsync5Tabs(benchmark::State& State) {
  TIWApplication App("s", "t");
  auto* Form = new TIWAppForm(&App);
  TPEXIPhoneMenu* M = FiveTabs(Form);
  TIWApplication::TBinding Bind(&App);
  TIWPageContext40 Page;
  TIWCompContext Context(&App, Page);
  for (auto _ : State) {
    // Empties the response before each pass, so that output does not pile up across iterations.
    // The contexts are reused here.
    App.CallBackResponse().Clear();
    benchmark::DoNotOptimize(M->RenderAsync(Context));
  }
}
BENCHMARK(BM_MenuRenderAsync5Tabs);

void BM_ScrollRegionRenderHTML50Labels(benchmark::State& State) {
  TIWApplication App("s", "t");
  auto* Form = new TIWAppForm(&App);
  auto* R = new TPEXIPhoneScrollRegion(Form);
  R->SetName("Region1");
  R->SetParent(Form);
  for (int i = 0; i < 50; ++i) {
    auto* L = new TIWLabel(Form);
    L->SetCaption("Row " + std::to_string(i));
    // Rows are 44 apart and 40 high, leaving gaps of 4; the last one starts at 10 + 44 * 49 =
    // 2166.
    L->SetBounds(10, 10 + 44 * i, 300, 40);
    L->SetParent(R);
  }
  for (auto _ : State) {
    TIWPageContext40 Page;
    TIWCompContext Context(&App, Page);
    benchmark::DoNotOptimize(R->RenderHTML(Context));
  }
}
BENCHMARK(BM_ScrollRegionRenderHTML50Labels);

}  // namespace
