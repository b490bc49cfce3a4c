/*
 * Builds a link control around a stored telephone number: registration at static initialization
 * publishes its properties and a creator function, the setter stores the number, and GetHref joins
 * it to the "tel:" scheme.
 */
#include "controls/ZUDErozoPhoneLabel.h"

namespace tapkit {

namespace {
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhonePhoneLabel::StaticClass()), true);
}  // namespace

TPEXIPhonePhoneLabel::TPEXIPhonePhoneLabel(TComponent* AOwner) : TPEXIPhoneLinkLabel(AOwner) {
  SetCaption("Telephone number");
  SetTelephoneNumber("");
}

TPEXIPhonePhoneLabel::~TPEXIPhonePhoneLabel() = default;

const TClass& TPEXIPhonePhoneLabel::StaticClass() {
  using T = TPEXIPhonePhoneLabel;
  static const TClass C("TPEXIPhonePhoneLabel", &TPEXIPhoneLinkLabel::StaticClass(),
                        TPropList<T>()
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .String("TelephoneNumber", &T::TelephoneNumber, &T::SetTelephoneNumber),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhonePhoneLabel(O); });
  return C;
}

void TPEXIPhonePhoneLabel::SetTelephoneNumber(const std::string& Value) { Change(FTelephoneNumber, Value); }

// The number is added unchanged, so "555-0100" gives "tel:555-0100", and a control with no number
// yet gives the bare "tel:".
std::string TPEXIPhonePhoneLabel::GetHref() const { return "tel:" + FTelephoneNumber; }

}  // namespace tapkit
