// Full submits and callbacks with random control names and values, posted
// to a form that holds every control class.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

#include "FuzzForm.h"

using namespace tapkit;

namespace {

struct TSession {
  TIWApplication App{"fuzz", "token"};
  std::vector<TIWCustomControl*> Controls;
  std::vector<std::string> CallBacks;

  TSession() {
    App.SetFormFactory([this](TIWApplication& A) -> TIWAppForm* {
      auto* Form = new TIWAppForm(&A);
      Form->SetName("FuzzForm");
      Controls = fuzz::AddEveryControl(*Form);
      return Form;
    });
    Render();
    for (TIWCustomControl* C : Controls)
      for (const std::string& Method : fuzz::CallBackMethods())
        if (App.HasCallBack(C->HTMLName() + "." + Method)) CallBacks.push_back(C->HTMLName() + "." + Method);
  }
  void Render() {
    std::string Head, Body;
    App.RenderPage(Head, Body);
  }
};

// A name the page could send: mostly a control's, sometimes any text.
std::string PickName(FuzzedDataProvider& In, const std::vector<TIWCustomControl*>& Controls) {
  if (Controls.empty() || In.ConsumeIntegralInRange(0, 7) == 0) return In.ConsumeRandomLengthString(32);
  return Controls[In.ConsumeIntegralInRange<size_t>(0, Controls.size() - 1)]->HTMLName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider In(Data, Size);
  TSession S;
  const bool CallBack = In.ConsumeBool();
  TFormFields Fields;
  Fields.emplace_back(formfield::Token, S.App.Token());
  if (CallBack) {
    std::string Name = S.CallBacks.empty() || In.ConsumeIntegralInRange(0, 7) == 0
                           ? In.ConsumeRandomLengthString(48)
                           : S.CallBacks[In.ConsumeIntegralInRange<size_t>(0, S.CallBacks.size() - 1)];
    Fields.emplace_back(formfield::CallBack, Name);
    Fields.emplace_back(formfield::Sender, Name.substr(0, Name.find('.')));
  } else {
    Fields.emplace_back(formfield::Action, PickName(In, S.Controls));
    Fields.emplace_back(formfield::ActionParam, In.ConsumeRandomLengthString(64));
  }
  std::string Changed;
  const int Values = In.ConsumeIntegralInRange(0, 6);
  for (int I = 0; I < Values; ++I) {
    std::string Name = PickName(In, S.Controls);
    Changed += Name + ",";
    Fields.emplace_back(std::move(Name), In.ConsumeRandomLengthString(128));
  }
  if (In.ConsumeBool()) Changed = In.ConsumeRandomLengthString(64);
  Fields.emplace_back(formfield::Changed, Changed);
  // Whatever else the page might post: event fields, duplicates, junk.
  while (In.remaining_bytes() > 0) {
    std::string Name = In.ConsumeBool() ? PickName(In, S.Controls) : In.ConsumeRandomLengthString(24);
    Fields.emplace_back(std::move(Name), In.ConsumeRandomLengthString(64));
  }

  TRequestResult R = CallBack ? S.App.ExecuteCallBack(Fields) : S.App.ExecuteSubmit(Fields);
  if (R.Status != 200 && R.Message.empty()) __builtin_trap();
  // The page comes back after a submit; after a callback the next one does.
  S.Render();
  if (CallBack) S.App.ExecuteCallBack(Fields);
  return 0;
}
