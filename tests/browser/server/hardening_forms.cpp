// The form of the hardening browser tests: whatever bytes the edit posts,
// a tap on APPLY echoes its text into ECHO, appends "!" to the edit (so the
// answer carries the text back as a script string) and counts in DONE.
#include <string>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

class THardeningForm : public TIWAppForm {
 public:
  explicit THardeningForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("hardening");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* Field = new TIWCustomEdit(this);
    Field->SetName("FIELD");
    Field->SetBounds(10, 10, 200, 30);
    Field->SetParent(this);

    auto* Echo = new TIWLabel(this);
    Echo->SetName("ECHO");
    Echo->SetBounds(10, 110, 300, 30);
    Echo->SetParent(this);

    auto* Done = new TIWLabel(this);
    Done->SetName("DONE");
    Done->SetBounds(10, 150, 300, 30);
    Done->SetParent(this);

    auto* Apply = new TPEXIPhoneButton(this);
    Apply->SetName("APPLY");
    Apply->SetCaption("Apply");
    Apply->SetBounds(10, 60, 120, 40);
    Apply->SetParent(this);
    Apply->OnAsyncButtonClick = [=, this](TObject*, TStringList&) {
      Echo->SetCaption(HTMLEncode(Field->Text()));
      Field->SetText(Field->Text() + "!");
      Done->SetCaption("applied " + std::to_string(++FApplied));
    };
  }

 private:
  int FApplied = 0;
};

const testforms::TTestForm HardeningForm = testforms::Register<THardeningForm>("hardening");

}  // namespace
