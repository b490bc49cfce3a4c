// Every control's SetValue and Submit with random text, then its page and
// its update: a value a control cannot use is refused (EConvertError, or
// EIWValueRefused for one only a stale or forged page sends) or ignored,
// and never leaves the control unable to render.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzForm.h"

using namespace tapkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider In(Data, Size);
  TIWApplication App("fuzz", "token");
  std::vector<TIWCustomControl*> Controls;
  App.SetFormFactory([&](TIWApplication& A) -> TIWAppForm* {
    auto* Form = new TIWAppForm(&A);
    Controls = fuzz::AddEveryControl(*Form);
    return Form;
  });
  if (!App.ActiveForm() || Controls.empty()) return 0;
  TIWCustomControl* Control = Controls[In.ConsumeIntegralInRange<size_t>(0, Controls.size() - 1)];
  {
    TIWApplication::TBinding Bind(&App);
    while (In.remaining_bytes() > 0) {
      const bool Submit = In.ConsumeIntegralInRange(0, 3) == 0;
      const std::string Value = In.ConsumeRandomLengthString(256);
      try {
        Submit ? Control->Submit(Value) : Control->SetValue(Value);
      } catch (const EConvertError&) {
      } catch (const EIWValueRefused&) {
      }
    }
    TIWPageContext40 Page;
    TIWCompContext Context(&App, Page);
    std::string Xml;
    if (auto Tag = Control->RenderAsync(Context)) Tag->Render(Xml);
  }
  std::string Head, Body;
  App.RenderPage(Head, Body);
  return 0;
}
