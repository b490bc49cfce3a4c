// The list's server-side costs: rendering 1,000 rows, and one extra-items
// callback that shows 100 rows, from the posted body to the XML answer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"
#include "web/HttpUtil.h"

using namespace tapkit;

namespace {

// ListForm fills one list with numbered rows, and both benchmarks reach it through a pointer that
// the form factory sets when the session builds its form. One renders the list's tag directly; the
// other goes through the posted body and the callback. In both, the form must exist before the
// pointer is used.
class ListForm : public TIWAppForm {
 public:
  ListForm(TComponent* AOwner, int Rows, int Initial) : TIWAppForm(AOwner) {
    auto* Header = new TPEXIPhoneHeader(this);
    Header->SetParent(this);
    List = new TPEXIPhoneList(this);
    List->SetName("List1");
    for (int I = 0; I < Rows; ++I) {
      TIPhoneListItem* Item = List->Items().Add();
      Item->SetValue(std::to_string(I));
      Item->SetDetail(true);
      // Every fourth row has notes, so 1000 rows include 250 with them.
      if (I % 4 == 0) Item->SetNotes("Notes of row " + std::to_string(I));
    }
    List->SetInitialItemCount(Initial);
    List->SetParent(this);
  }
  TPEXIPhoneList* List;
};

// The factory keeps the address Form points at and writes to it when it runs, so the caller's
// variable must still exist then.
std::unique_ptr<TIWApplication> NewSession(int Rows, int Initial, ListForm** Form) {
  auto App = std::make_unique<TIWApplication>("s", "t");
  App->SetFormFactory([=](TIWApplication& A) { return *Form = new ListForm(&A, Rows, Initial); });
  App->Browser().SetUserAgent("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15");
  return App;
}

void BM_ListRender1000Rows(benchmark::State& State) {
  ListForm* Form = nullptr;
  auto App = NewSession(1000, 0, &Form);
  // Called for its effect: it makes the session build the form, without which Form would still be
  // null in the loop.
  App->ActiveForm();
  TIWPageContext40 Page;
  TIWCompContext Context(App.get(), Page);
  size_t Bytes = 0;
  for (auto _ : State) {
    std::unique_ptr<TIWHTMLTag> Tag = Form->List->RenderHTML(Context);
    Bytes = Tag->Contents().TextAt(0)->size();
    benchmark::DoNotOptimize(Tag.get());
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_ListRender1000Rows);

// Each round renders the page with 100 of 200 rows, then taps the
// extra-items row once; the handler shows the other 100.
void BM_ListAsyncItemsAdd100(benchmark::State& State) {
  ListForm* Form = nullptr;
  auto App = NewSession(200, 100, &Form);
  std::string Head, Body;
  App->RenderPage(Head, Body);
  // Can only be set after the page was rendered, because Form is null before that.
  Form->List->OnAsyncLoadExtraItems = [Form](TObject*, TStringList&) { Form->List->AsyncItemsAdd(); };
  const std::string Post = "IW_Token=" + App->Token() +
                           "&IW_CallBack=LIST1.DoOnAsyncLoadExtraItems&IW_Event=onLoadExtraItems&IW_Sender=LIST1"
                           "&IW_Changed=LIST1%2C&LIST1=LIST1EX";
  TFormFields Fields;
  size_t Bytes = 0;
  for (auto _ : State) {
    // Rendering restores the starting state and is kept out of the time. Without it only the first
    // tap would find 100 hidden rows to add.
    State.PauseTiming();
    App->RenderPage(Head, Body);
    State.ResumeTiming();
    httputil::DecodeForm(Post, Fields);
    TRequestResult R = App->ExecuteCallBack(Fields);
    Bytes = R.Body.size();
    benchmark::DoNotOptimize(R.Body.data());
  }
  State.counters["answer_bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_ListAsyncItemsAdd100);

}  // namespace
