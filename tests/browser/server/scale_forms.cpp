// The form that the tests of several processes behind a proxy drive: each
// tap on TAP counts in COUNT, so a session that moved to another process
// would show (its count starts again, or its post is refused).
#include <string>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

class TScaleForm : public TIWAppForm {
 public:
  explicit TScaleForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("scale");
    auto* Count = new TIWLabel(this);
    Count->SetName("COUNT");
    Count->SetBounds(10, 60, 200, 30);
    Count->SetCaption("taps 0");
    Count->SetParent(this);

    auto* Tap = new TPEXIPhoneButton(this);
    Tap->SetName("TAP");
    Tap->SetCaption("Tap");
    Tap->SetBounds(10, 10, 120, 40);
    Tap->SetParent(this);
    Tap->OnAsyncButtonClick = [this, Count](TObject*, TStringList&) {
      Count->SetCaption("taps " + std::to_string(++FTaps));
    };
  }

 private:
  int FTaps = 0;
};

const testforms::TTestForm ScaleForm = testforms::Register<TScaleForm>("scale");

}  // namespace
