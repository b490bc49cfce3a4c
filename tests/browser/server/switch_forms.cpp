// Forms of the on/off switch's browser tests, and of the tests of failed
// posts. Every event writes the server's view of the switches (their
// ButtonState) into the label LOG, so that a test reads after a tap what
// the server took over.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

TPEXIPhoneOnOffButton* AddSwitch(TIWAppForm* Form, const std::string& Name, int Top) {
  auto* S = new TPEXIPhoneOnOffButton(Form);
  S->SetName(Name);
  S->SetBounds(150, Top, 70, 30);
  S->SetParent(Form);
  return S;
}

// "event: FIRST=on SECOND=off ..." with every switch's state.
std::string States(const std::string& Event, std::initializer_list<TPEXIPhoneOnOffButton*> Switches) {
  std::string Entry = Event + ":";
  for (TPEXIPhoneOnOffButton* S : Switches) Entry += " " + S->HTMLName() + (S->ButtonState() == bsOn ? "=on" : "=off");
  return Entry;
}

class TSwitchForm : public TIWAppForm {
 public:
  explicit TSwitchForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("switches");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    // Answers in place; the developer's line counts taps in the page.
    FAsync = AddSwitch("AsyncSwitch", 20);
    FAsync->ScriptEvents().Click().Add("window.asyncTaps = (window.asyncTaps || 0) + 1;");
    FAsync->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("async"); };

    // Submits the page with the new state as the value.
    FSubmit = AddSwitch("SubmitSwitch", 70);
    FSubmit->OnButtonClick = [this](TObject*) { Log("submit"); };

    // No event: its state reaches the server with the next request of the page.
    FPlain = AddSwitch("PlainSwitch", 120);

    // Both events assigned, but disabled: it never toggles nor posts.
    FDisabled = AddSwitch("DisabledSwitch", 170);
    FDisabled->SetState(bsOn);
    FDisabled->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("disabled async"); };
    FDisabled->OnButtonClick = [this](TObject*) { Log("disabled submit"); };
    FDisabled->SetEnabled(false);

    // The orange "on" side, forced whatever the appearance says.
    FSystem = AddSwitch("SystemSwitch", 220);
    FSystem->SetButtonType(TPEXIPhoneOnOffButton::btSystem);
    FSystem->Appearance().SetOnBGColor(0x00FF00);
    FSystem->SetOnCaption("I");
    FSystem->SetOffCaption("O");
    FSystem->SetState(bsOn);

    // Turns the plain switch over on the server.
    auto* Turn = new TPEXIPhoneButton(this);
    Turn->SetName("ServerTurn");
    Turn->SetCaption("Turn");
    Turn->SetBounds(250, 20, 120, 30);
    Turn->SetParent(this);
    Turn->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FPlain->SetState(FPlain->ButtonState() == bsOn ? bsOff : bsOn);
      Log("turned");
    };

    FLog = testforms::TLog(testforms::AddLogLabel(this, 280, 300));
  }

 private:
  TPEXIPhoneOnOffButton* AddSwitch(const std::string& Name, int Top) { return ::AddSwitch(this, Name, Top); }
  void Log(const std::string& Event) { FLog.Add(States(Event, {FAsync, FSubmit, FPlain, FDisabled, FSystem})); }

  TPEXIPhoneOnOffButton* FAsync;
  TPEXIPhoneOnOffButton* FSubmit;
  TPEXIPhoneOnOffButton* FPlain;
  TPEXIPhoneOnOffButton* FDisabled;
  TPEXIPhoneOnOffButton* FSystem;
  testforms::TLog FLog;
};

// Two switches that answer in place and one that submits the page.
class TResendForm : public TIWAppForm {
 public:
  explicit TResendForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("resend");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    FFirst = AddSwitch(this, "First", 20);
    FFirst->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("first"); };
    FSecond = AddSwitch(this, "Second", 70);
    FSecond->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("second"); };
    FSubmit = AddSwitch(this, "Submit", 120);
    FSubmit->OnButtonClick = [this](TObject*) { Log("submit"); };
    FLog = testforms::TLog(testforms::AddLogLabel(this, 180, 300));
  }

 private:
  void Log(const std::string& Event) { FLog.Add(States(Event, {FFirst, FSecond, FSubmit})); }

  TPEXIPhoneOnOffButton* FFirst;
  TPEXIPhoneOnOffButton* FSecond;
  TPEXIPhoneOnOffButton* FSubmit;
  testforms::TLog FLog;
};

const testforms::TTestForm SwitchForm = testforms::Register<TSwitchForm>("switch");
const testforms::TTestForm ResendForm = testforms::Register<TResendForm>("resend");

}  // namespace
