// Forms of the development mode's browser tests.
//   "dev": an edit box (what is typed must never reach the log), a button
//   whose callback throws, a button whose full submit throws, and one that
//   answers normally.
#include <stdexcept>

#include "TestForms.h"

using namespace tapkit;

namespace {

class TDevForm : public TIWAppForm {
 public:
  explicit TDevForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("development mode");
    auto* Secret = new TPEXIPhoneEdit(this);
    Secret->SetName("Secret");
    Secret->SetBounds(10, 10, 300, 30);
    Secret->SetParent(this);

    auto* Ok = Button("Fine", 50);
    Ok->OnAsyncButtonClick = [Ok](TObject*, TStringList&) { Ok->SetCaption("Answered"); };
    auto* Throws = Button("Throws", 100);
    Throws->OnAsyncButtonClick = [Secret](TObject*, TStringList&) {
      throw std::out_of_range("no order numbered " + std::to_string(Secret->Text().size()) + " <here>");
    };
    auto* SubmitThrows = Button("SubmitThrows", 150);
    SubmitThrows->OnButtonClick = [](TObject*) { throw Exception("the order book is closed"); };
  }

 private:
  TPEXIPhoneButton* Button(const char* Name, int Top) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Name);
    B->SetBounds(10, Top, 200, 36);
    B->SetParent(this);
    return B;
  }
};

const testforms::TTestForm Registered = testforms::Register<TDevForm>("dev");

}  // namespace
