#include "IWQVOiPhoneReg.h"

#include <string>

#include "controls/ZUDErozoButton.h"
#include "controls/ZUDErozoFooter.h"
#include "controls/ZUDErozoHeader.h"
#include "controls/ZUDErozoOnOffButton.h"
#include "controls/ZUDErozoStyle.h"
#include "ide/DesignIntf.h"
#include "rtl/SysUtils.h"
#include "web/Application.h"

namespace tapkit::IWQVOiPhoneReg {

void Register() {
  const std::string Page(PalettePage);
  RegisterComponents(Page, {&TPEXIPhoneButton::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneFooter::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneHeader::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneOnOffButton::StaticClass()});
  RegisterComponents(Page, {&TPEXIPhoneStyle::StaticClass()});
}

std::string_view PaletteBitmap(std::string_view ClassName) {
  const std::string_view* Data = FindResource(UpperCase(std::string(ClassName)));
  return Data ? *Data : std::string_view();
}

}  // namespace tapkit::IWQVOiPhoneReg
