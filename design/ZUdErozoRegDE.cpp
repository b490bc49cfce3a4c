/*
 * Walks a table of appearance classes and registers the same color editor for the color properties
 * of each, so a further class needs only another table entry.
 */
#include "ZUdErozoRegDE.h"

#include "IWQVOMOBILEDsnColor.h"
#include "base/ZUdErozoBase.h"
#include "controls/ZUDErozoSpinner.h"
#include "ide/PropertyEditors.h"

namespace tapkit::ZUdErozoRegDE {

void Register() {
  static bool Done = false;
  if (Done) return;
  // Set before the loop, so a call made while the registrations run returns at once instead of
  // registering twice.
  Done = true;
  const TClass* Classes[] = {
      &TIPhoneButtonAppearance::StaticClass(),
      &TIPhoneOnOffButtonAppearance::StaticClass(),
      &TIPhoneTrackbarAppearance::StaticClass(),
      &TIPhoneListItemAppearance::StaticClass(),
      &TIPhoneIndicator::StaticClass(),
      &TIPhoneSpinnerSlot::StaticClass(),
      &TIPhoneSpinnerAppearance::StaticClass(),
      &TIPhonePopupAppearance::StaticClass(),
  };
  for (const TClass* C : Classes)
    RegisterPropertyEditor(TPropKind::Color, C, "",
                           PropertyEditorClass<TIWQVOMOBILEColorEditor>("TIWQVOMOBILEColorEditor"));
}

}  // namespace tapkit::ZUdErozoRegDE
