// Spinning-wheel pickers for dates and times: a day-month-year picker with
// month names, and a 12-hour time picker. After every stop of a wheel the
// server's Date and Time are shown as the server holds them.
#include <cstdio>

#include "../Showcase.h"

namespace showcase {
namespace {

class TSpinnerPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("SpinnerTitle", "Date and time pickers", Page, 10, 6, 300, 24, 18, fsBold);

    FDate = new TPEXIPhoneSpinner(&Form);
    FDate->SetName("DatePicker");
    FDate->SetBounds(10, 36, 300, 214);
    FDate->SetMonthFormat(mfmmm);
    FDate->SetMode(smDateDMY);
    FDate->SetParent(Page);
    FDate->OnAsyncScrolled = [this](TObject* Sender, TStringList&, int Slot, int Selected) {
      Stopped(Sender, Slot, Selected);
    };

    FTime = new TPEXIPhoneSpinner(&Form);
    FTime->SetName("TimePicker");
    FTime->SetBounds(10, 292, 300, 214);
    FTime->SetMode(smTimeHM);
    FTime->SetTimeFormat(tm12Hour);
    FTime->SetParent(Page);
    FTime->OnAsyncScrolled = [this](TObject* Sender, TStringList&, int Slot, int Selected) {
      Stopped(Sender, Slot, Selected);
    };

    FState = Form.AddLabel("SpinnerState", "", Page, 10, 256, 360, 34, 13, 0);
    FState->SetRawText(true);
    ShowState();
  }

 private:
  void Stopped(TObject* Sender, int Slot, int Selected) {
    auto* S = static_cast<TPEXIPhoneSpinner*>(Sender);
    const TIPhoneSpinnerSlot& W = *S->Slots().Items(Slot);
    FForm->Log(S->Name() + ": wheel " + std::to_string(Slot) + " stopped at " + W.Items()[Selected]);
    ShowState();
  }

  // The server's Date and Time, as the last stop left them.
  void ShowState() {
    const TDateParts D = DecodeDateTime(FDate->Date());
    const TDateParts T = DecodeDateTime(FTime->Time());
    char Date[16], Time[16];
    std::snprintf(Date, sizeof Date, "%04d-%02d-%02d", D.Year, D.Month, D.Day);
    std::snprintf(Time, sizeof Time, "%02d:%02d", T.Hour, T.Minute);
    FState->SetCaption("Server: Date <span class=\"state\" id=\"STATE_DATE\">" + std::string(Date) +
                       "</span>, Time <span class=\"state\" id=\"STATE_TIME\">" + Time + "</span>");
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneSpinner* FDate = nullptr;
  TPEXIPhoneSpinner* FTime = nullptr;
  TIWLabel* FState = nullptr;
};

const TShowcasePageRegistrar<TSpinnerPage> Registrar(500, "Spinner", "Pickers");

}  // namespace
}  // namespace showcase
