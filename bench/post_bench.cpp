// What a post costs as it grows: a callback whose changed-controls list
// names 100,000 controls (most of them no control of the form, many twice),
// from the raw body to the XML answer.
#include <benchmark/benchmark.h>

#include <string>

#include "tapkit.h"
#include "web/HttpUtil.h"

using namespace tapkit;

namespace {

class FieldsForm : public TIWAppForm {
 public:
  explicit FieldsForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    for (int i = 0; i < 50; ++i) {
      auto* E = new TIWCustomEdit(this);
      E->SetName("Edit" + std::to_string(i));
      E->SetParent(this);
    }
  }
};

void BM_CallbackWithLongChangedList(benchmark::State& State) {
  const int Names = static_cast<int>(State.range(0));
  TIWApplication App("session", "token");
  App.SetFormFactory([](TIWApplication& A) { return new FieldsForm(&A); });
  std::string Head, Body;
  App.RenderPage(Head, Body);
  App.RegisterCallBack("EDIT0.DoChange", [](TStringList&) {});
  std::string Post = "IW_Token=token&IW_CallBack=EDIT0.DoChange&IW_Event=onChange&IW_Sender=EDIT0&IW_Changed=";
  for (int i = 0; i < Names; ++i) Post.append("N").append(std::to_string(i % (Names / 2 + 1))).append("%2C");
  Post += "EDIT1%2C&EDIT0=a&EDIT1=b";
  TFormFields Fields;
  for (auto _ : State) {
    httputil::DecodeForm(Post, Fields);
    TRequestResult R = App.ExecuteCallBack(Fields);
    benchmark::DoNotOptimize(R.Body.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Post.size()));
}
BENCHMARK(BM_CallbackWithLongChangedList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
