// The form of the tests of failed posts: two switches that answer in place
// and one that submits the page, each event writing the server's view of
// all three into the label LOG, so that a test sees which handlers ran
// and with what state.
#include <string>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

class TResendForm : public TIWAppForm {
 public:
  explicit TResendForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("resend");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    FFirst = AddSwitch("First", 20);
    FFirst->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("first"); };
    FSecond = AddSwitch("Second", 70);
    FSecond->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("second"); };
    FSubmit = AddSwitch("Submit", 120);
    FSubmit->OnButtonClick = [this](TObject*) { Log("submit"); };
    FLog = testforms::TLog(testforms::AddLogLabel(this, 180, 300));
  }

 private:
  TPEXIPhoneOnOffButton* AddSwitch(const std::string& Name, int Top) {
    auto* S = new TPEXIPhoneOnOffButton(this);
    S->SetName(Name);
    S->SetBounds(150, Top, 70, 30);
    S->SetParent(this);
    return S;
  }

  // "event: FIRST=on SECOND=off SUBMIT=off"
  void Log(const std::string& Event) {
    std::string Entry = Event + ":";
    for (TPEXIPhoneOnOffButton* S : {FFirst, FSecond, FSubmit})
      Entry += " " + S->HTMLName() + (S->ButtonState() == bsOn ? "=on" : "=off");
    FLog.Add(Entry);
  }

  TPEXIPhoneOnOffButton* FFirst;
  TPEXIPhoneOnOffButton* FSecond;
  TPEXIPhoneOnOffButton* FSubmit;
  testforms::TLog FLog;
};

const testforms::TTestForm ResendForm = testforms::Register<TResendForm>("resend");

}  // namespace
