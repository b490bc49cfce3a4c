// Spinning-wheel pickers for dates and times, one a page (two pickers do
// not fit above the event log of a small phone): a day-month-year picker
// with month names, and a 12-hour time picker. After every stop of a wheel
// the server's Date or Time is shown as the server holds it.
#include <cstdio>

#include "../Showcase.h"

namespace showcase {
namespace {

template <bool IsTime>
class TPickerPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel(IsTime ? "TimeTitle" : "SpinnerTitle", IsTime ? "Time picker" : "Date picker", Page, 10, 6, 300,
                  24, 18, fsBold);

    FPicker = new TPEXIPhoneSpinner(&Form);
    FPicker->SetName(IsTime ? "TimePicker" : "DatePicker");
    FPicker->SetBounds(10, 36, 300, 214);
    if (IsTime) {
      FPicker->SetMode(smTimeHM);
      FPicker->SetTimeFormat(tm12Hour);
    } else {
      FPicker->SetMonthFormat(mfmmm);
      FPicker->SetMode(smDateDMY);
    }
    FPicker->SetParent(Page);
    FPicker->OnAsyncScrolled = [this](TObject*, TStringList&, int Slot, int Selected) {
      const TIPhoneSpinnerSlot& W = *FPicker->Slots().Items(Slot);
      FForm->Log(FPicker->Name() + ": wheel " + std::to_string(Slot) + " stopped at " + W.Items()[Selected]);
      ShowState();
    };

    FState = Form.AddLabel(IsTime ? "TimeState" : "SpinnerState", "", Page, 10, 256, 300, 34, 13, 0);
    FState->SetRawText(true);
    ShowState();
  }

 private:
  // The server's Date or Time, as the last stop left it.
  void ShowState() {
    char Text[16];
    if (IsTime) {
      const TDateParts T = DecodeDateTime(FPicker->Time());
      std::snprintf(Text, sizeof Text, "%02d:%02d", T.Hour, T.Minute);
    } else {
      const TDateParts D = DecodeDateTime(FPicker->Date());
      std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", D.Year, D.Month, D.Day);
    }
    FState->SetCaption(std::string(IsTime ? "Server: Time " : "Server: Date ") + "<span class=\"state\" id=\"STATE_" +
                       (IsTime ? "TIME" : "DATE") + "\">" + Text + "</span>");
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneSpinner* FPicker = nullptr;
  TIWLabel* FState = nullptr;
};

const TShowcasePageRegistrar<TPickerPage<false>> DateRegistrar(500, "Spinner", "Date picker");
const TShowcasePageRegistrar<TPickerPage<true>> TimeRegistrar(505, "Time", "Time picker");

}  // namespace
}  // namespace showcase
