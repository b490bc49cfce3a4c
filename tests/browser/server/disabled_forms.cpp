// The form of the disabled-controls browser test. LOCK disables a button and
// a switch at the server while the page still offers them; the test then
// forges their callbacks, submits and posted values. Every handler writes
// into the label LOG what ran and the switch's state at the server.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

class TDisabledForm : public TIWAppForm {
 public:
  explicit TDisabledForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("disabled controls");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    FGuarded = AddButton("Guarded", "Pay", 20);
    FGuarded->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("async pay"); };
    FGuarded->OnButtonClick = [this](TObject*) { Log("submit pay"); };

    FSwitch = new TPEXIPhoneOnOffButton(this);
    FSwitch->SetName("Switch1");
    FSwitch->SetBounds(20, 70, 94, 27);
    FSwitch->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("async switch"); };
    FSwitch->OnButtonClick = [this](TObject*) { Log("submit switch"); };
    FSwitch->SetParent(this);

    auto* Lock = AddButton("Lock", "Lock", 120);
    Lock->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FGuarded->SetEnabled(false);
      FSwitch->SetEnabled(false);
      Log("locked");
    };

    auto* Ping = AddButton("Ping", "Ping", 170);
    Ping->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("ping"); };

    FLog = testforms::TLog(testforms::AddLogLabel(this, 230, 300));
  }

 private:
  TPEXIPhoneButton* AddButton(const std::string& Name, const std::string& Caption, int Top) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->SetBounds(20, Top, 120, 40);
    B->SetParent(this);
    return B;
  }

  void Log(const std::string& Event) {
    FLog.Add(Event + (FSwitch->ButtonState() == bsOn ? " (on)" : " (off)"));
  }

  TPEXIPhoneButton* FGuarded;
  TPEXIPhoneOnOffButton* FSwitch;
  testforms::TLog FLog;
};

const testforms::TTestForm DisabledForm = testforms::Register<TDisabledForm>("disabled");

}  // namespace
