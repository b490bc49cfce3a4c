/*
 * Turns a number into an "sms:" link on top of the link label, which does the rendering and asks
 * back through GetHref for the target.
 */
#include "controls/ZUDErozoSMSLabel.h"

namespace tapkit {

namespace {
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneSMSLabel::StaticClass()), true);
}  // namespace

TPEXIPhoneSMSLabel::TPEXIPhoneSMSLabel(TComponent* AOwner) : TPEXIPhoneLinkLabel(AOwner) {
  SetCaption("SMS number");
  SetSMSNumber("");
}

TPEXIPhoneSMSLabel::~TPEXIPhoneSMSLabel() = default;

const TClass& TPEXIPhoneSMSLabel::StaticClass() {
  using T = TPEXIPhoneSMSLabel;
  static const TClass C("TPEXIPhoneSMSLabel", &TPEXIPhoneLinkLabel::StaticClass(),
                        TPropList<T>()
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .String("SMSNumber", &T::SMSNumber, &T::SetSMSNumber),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneSMSLabel(O); });
  return C;
}

void TPEXIPhoneSMSLabel::SetSMSNumber(const std::string& Value) { Change(FSMSNumber, Value); }

// The number is joined on without any encoding: "555-0100" gives "sms:555-0100", and an empty
// number a bare "sms:".
std::string TPEXIPhoneSMSLabel::GetHref() const { return "sms:" + FSMSNumber; }

}  // namespace tapkit
