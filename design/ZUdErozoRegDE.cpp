#include "ZUdErozoRegDE.h"

#include "IWQVOMOBILEDsnColor.h"
#include "base/ZUdErozoBase.h"
#include "ide/PropertyEditors.h"
#if __has_include("controls/ZUDErozoSpinner.h")
#include "controls/ZUDErozoSpinner.h"
#define TAPKIT_HAS_SPINNER 1
#endif

namespace tapkit::ZUdErozoRegDE {

void Register() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  const TClass* Classes[] = {
      &TIPhoneButtonAppearance::StaticClass(),
      &TIPhoneOnOffButtonAppearance::StaticClass(),
      &TIPhoneTrackbarAppearance::StaticClass(),
      &TIPhoneListItemAppearance::StaticClass(),
      &TIPhoneIndicator::StaticClass(),
#ifdef TAPKIT_HAS_SPINNER
      &TIPhoneSpinnerSlot::StaticClass(),
#endif
      &TIPhoneSpinnerAppearance::StaticClass(),
      &TIPhonePopupAppearance::StaticClass(),
  };
  for (const TClass* C : Classes)
    RegisterPropertyEditor(TPropKind::Color, C, "",
                           PropertyEditorClass<TIWQVOMOBILEColorEditor>("TIWQVOMOBILEColorEditor"));
}

}  // namespace tapkit::ZUdErozoRegDE
