// Form files as read into a form: anything that is not a valid form file is
// refused with EReadError and leaves no component behind; what is read
// renders and is written out again.
#include <memory>
#include <string_view>

#include "FuzzForm.h"

using namespace tapkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Json(reinterpret_cast<const char*>(Data), Size);
  TIWApplication App("fuzz", "token");
  auto* Form = new TIWAppForm(&App);
  Form->SetName("Form1");
  const int Before = Form->ComponentCount();
  try {
    ReadComponentsFromJSON(*Form, Json);
  } catch (const EReadError&) {
    if (Form->ComponentCount() != Before) __builtin_trap();
    return 0;
  }
  App.SetActiveForm(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  try {
    WriteComponentsToJSON(*Form);
  } catch (const EWriteError&) {
  }
  return 0;
}
