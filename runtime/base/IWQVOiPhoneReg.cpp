/*
 * Hands the control classes to the form designer and finds the palette picture that goes with a
 * class name. The two functions share no state and need no order between them: one passes class
 * descriptors on, the other turns a name into a resource key and returns a view of what it finds.
 */
#include "IWQVOiPhoneReg.h"

#include <string>

#include "controls/ZUDErozoButton.h"
#include "controls/ZUDErozoEdit.h"
#include "controls/ZUDErozoEmailLabel.h"
#include "controls/ZUDErozoFooter.h"
#include "controls/ZUDErozoGeolocation.h"
#include "controls/ZUDErozoHeader.h"
#include "controls/ZUDErozoList.h"
#include "controls/ZUDErozoLocationLabel.h"
#include "controls/ZUDErozoMenu.h"
#include "controls/ZUDErozoOnOffButton.h"
#include "controls/ZUDErozoPageFlip.h"
#include "controls/ZUDErozoPageTransition.h"
#include "controls/ZUDErozoPhoneLabel.h"
#include "controls/ZUDErozoPopup.h"
#include "controls/ZUDErozoRegion.h"
#include "controls/ZUDErozoSMSLabel.h"
#include "controls/ZUDErozoScrollRegion.h"
#include "controls/ZUDErozoSpinner.h"
#include "controls/ZUDErozoStyle.h"
#include "controls/ZUDErozoTrackbar.h"
#include "ide/DesignIntf.h"
#include "rtl/SysUtils.h"
#include "web/Application.h"

namespace tapkit::IWQVOiPhoneReg {

// One class a call, in the palette's order.
void Register() {
  // The page name is a string_view constant, so one std::string is built here and reused by the
  // twenty calls below.
  const std::string Page(PalettePage);
  RegisterComponents(Page, {&TPEXIPhoneButton::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneEdit::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneEmailLabel::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneFooter::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneGeolocation::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneHeader::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneList::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneLocationLabel::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneMenu::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneOnOffButton::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhonePageFlip::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhonePageTransition::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhonePhoneLabel::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneRegion::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneScrollRegion::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneSMSLabel::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneStyle::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneTrackbar::StaticClass()});
  // The spinner and the popup stand outside the alphabetical run above, so sorting these calls
  // would change the palette's order.
  RegisterComponents(Page, {&TPEXIPhoneSpinner::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhonePopup::StaticClass()});
}

std::string_view PaletteBitmap(std::string_view ClassName) {
  // Upper-casing brings every spelling to one key: TPEXIPhoneList and tpexiphonelist both look up
  // TPEXIPHONELIST.
  const std::string_view* Data = FindResource(UpperCase(std::string(ClassName)));
  // A null result means there is no such resource and becomes an empty view. Otherwise the caller
  // gets a view, not a copy, and has nothing to free.
  return Data ? *Data : std::string_view();
}

}  // namespace tapkit::IWQVOiPhoneReg
