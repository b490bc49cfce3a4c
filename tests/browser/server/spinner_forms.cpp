// Forms of the spinner's browser tests. Every wheel stop that reaches the
// server writes the server's view (Date or Time, the reported wheel and its
// selection) into the label LOG; the page is taller than the phone's screen,
// so that a test can tell whether a wheel drag scrolled it.
#include <cstdio>
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

std::string DateText(TDateTime D) {
  const TDateParts P = DecodeDateTime(D);
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%04d-%02d-%02d", P.Year, P.Month, P.Day);
  return Buf;
}

std::string TimeText(TDateTime T) {
  const TDateParts P = DecodeDateTime(T);
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%02d:%02d:%02d", P.Hour, P.Minute, P.Second);
  return Buf;
}

class TSpinnerForm : public TIWAppForm {
 public:
  explicit TSpinnerForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("spinners");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    // 31 March 2026: one item down on the month wheel is April, which has no 31st.
    FDate = AddSpinner("DateSpinner", 10);
    FDate->SetYearFrom(2020);
    FDate->SetYearTo(2030);
    FDate->SetDate(EncodeDate(2026, 3, 31));
    FDate->SetMode(smDateDMY);
    FDate->ScriptEvents().Scrolled().Add("(window.stops = window.stops || []).push([slotIndex, itemIndex, itemValue]);");
    FDate->OnAsyncScrolled = [this](TObject*, TStringList&, int Slot, int Selected) {
      Log("date " + DateText(FDate->Date()) + " slot " + std::to_string(Slot) + " sel " + std::to_string(Selected));
    };

    FTime = AddSpinner("TimeSpinner", 234);
    FTime->SetMode(smTimeHM);
    FTime->SetTimeFormat(tm12Hour);
    FTime->SetTime(EncodeTime(13, 5, 0, 0));
    FTime->OnAsyncScrolled = [this](TObject*, TStringList&, int Slot, int Selected) {
      Log("time " + TimeText(FTime->Time()) + " slot " + std::to_string(Slot) + " sel " + std::to_string(Selected));
    };

    // The developer's own wheels: letters, and numbers that only the server moves.
    FCustom = AddSpinner("CustomSpinner", 458);
    TIPhoneSpinnerSlot* Letters = FCustom->Slots().Add();
    for (char C = 'A'; C <= 'T'; ++C) Letters->Items().Add(std::string(1, C));
    Letters->SetAlignment(taCenter);
    TIPhoneSpinnerSlot* Locked = FCustom->Slots().Add();
    for (int I = 0; I < 10; ++I) Locked->Items().Add("<b>" + std::to_string(I) + "</b>");
    Locked->SetEnabled(false);
    Locked->SetSelectedIndex(2);
    FCustom->ScriptEvents().Scrolled().Add("window.customStops = (window.customStops || 0) + 1;");
    FCustom->OnAsyncScrolled = [this](TObject*, TStringList&, int Slot, int Selected) {
      Log("custom slot " + std::to_string(Slot) + " sel " + std::to_string(Selected));
    };

    // Moves both custom wheels from the server.
    auto* Jump = new TPEXIPhoneButton(this);
    Jump->SetName("JumpButton");
    Jump->SetCaption("Jump");
    Jump->SetBounds(10, 690, 100, 30);
    Jump->SetParent(this);
    Jump->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FCustom->Slots().Items(0)->SetSelectedIndex(7);
      FCustom->Slots().Items(1)->SetSelectedIndex(5);
      Log("jump");
    };

    FLog = testforms::TLog(testforms::AddLogLabel(this, 740, 200));

    auto* Bottom = new TIWLabel(this);
    Bottom->SetName("Bottom");
    Bottom->SetCaption("end of page");
    Bottom->SetBounds(10, 1800, 200, 20);
    Bottom->SetParent(this);
  }

 private:
  TPEXIPhoneSpinner* AddSpinner(const std::string& Name, int Top) {
    auto* S = new TPEXIPhoneSpinner(this);
    S->SetName(Name);
    S->SetBounds(20, Top, 300, 214);
    S->SetParent(this);
    return S;
  }

  void Log(const std::string& Entry) {
    FLog.Add(Entry);
  }

  TPEXIPhoneSpinner* FDate;
  TPEXIPhoneSpinner* FTime;
  TPEXIPhoneSpinner* FCustom;
  testforms::TLog FLog;
};

// A time picker on a page with the page style, whose viewport scale puts
// the touches between pixels, as on a phone: the minute wheel starts far
// down its items, on 48.
class TStyledSpinnerForm : public TIWAppForm {
 public:
  explicit TStyledSpinnerForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    auto* Style = new TPEXIPhoneStyle(this);
    Style->SetName("Style");
    Style->SetParent(this);
    auto* Time = new TPEXIPhoneSpinner(this);
    Time->SetName("StyledTime");
    Time->SetBounds(20, 60, 300, 214);
    Time->SetMode(smTimeHM);
    Time->SetTime(EncodeTime(13, 48, 0, 0));
    Time->SetParent(this);
    FLog = testforms::TLog(testforms::AddLogLabel(this, 300, 100));
    Time->OnAsyncScrolled = [this, Time](TObject*, TStringList&, int Slot, int) {
      FLog.Add("time " + TimeText(Time->Time()) + " slot " + std::to_string(Slot));
    };
  }

 private:
  testforms::TLog FLog;
};

const testforms::TTestForm SpinnerForm = testforms::Register<TSpinnerForm>("spinner");
const testforms::TTestForm StyledSpinnerForm = testforms::Register<TStyledSpinnerForm>("spinner-styled");

}  // namespace
