// Server-side costs of the input controls: rendering an edit box and a
// trackbar into their tags, and the trackbar's drag callback from posted
// pixels to the queued update.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"

using namespace tapkit;

namespace {

struct TInputFixture {
  TInputFixture() : Form(new TIWAppForm(&App)), Context(&App, Page) {
    App.SetActiveForm(Form);
    Edit = new TPEXIPhoneEdit(Form);
    Edit->SetName("Edit1");
    Edit->SetText("Some text \"quoted\" & <marked>");
    Edit->SetParent(Form);
    Trackbar = new TPEXIPhoneTrackbar(Form);
    Trackbar->SetName("Trackbar1");
    Trackbar->SetShowValue(true);
    Trackbar->SetValueFormat("%d of 100");
    Trackbar->SetParent(Form);
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TIWPageContext40 Page;
  TIWCompContext Context;
  TPEXIPhoneEdit* Edit;
  TPEXIPhoneTrackbar* Trackbar;
};

void BM_RenderEdit(benchmark::State& State) {
  TInputFixture F;
  for (auto _ : State) {
    std::unique_ptr<TIWHTMLTag> Tag = F.Edit->RenderHTML(F.Context);
    benchmark::DoNotOptimize(Tag);
    F.Page.Clear();
  }
}
BENCHMARK(BM_RenderEdit);

void BM_RenderTrackbar(benchmark::State& State) {
  TInputFixture F;
  for (auto _ : State) {
    std::unique_ptr<TIWHTMLTag> Tag = F.Trackbar->RenderHTML(F.Context);
    benchmark::DoNotOptimize(Tag);
    F.Page.Clear();
  }
}
BENCHMARK(BM_RenderTrackbar);

// One drag move as the server sees it: the posted offset, the callback
// whose handler sets the position again, and the update in the answer.
void BM_TrackbarDragCallBack(benchmark::State& State) {
  TInputFixture F;
  F.Trackbar->OnAsyncDrag = [&F](TObject*, TStringList&) {
    F.Trackbar->SetThumbPosition(F.Trackbar->ThumbPosition());
  };
  std::string Head, Body;
  F.App.RenderPage(Head, Body);
  int Pixels = 0;
  for (auto _ : State) {
    Pixels = (Pixels + 7) % 179;
    TRequestResult R = F.App.ExecuteCallBack({{"IW_CallBack", "TRACKBAR1.DoOnAsyncDrag"},
                                              {"IW_Event", "onDrag"},
                                              {"IW_Sender", "TRACKBAR1"},
                                              {"IW_Changed", "TRACKBAR1,"},
                                              {"TRACKBAR1", std::to_string(Pixels)}});
    benchmark::DoNotOptimize(R);
  }
}
BENCHMARK(BM_TrackbarDragCallBack);

}  // namespace
