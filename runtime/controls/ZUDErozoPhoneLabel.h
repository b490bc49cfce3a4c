// A link that opens the phone's dialler on a number ("tel:").
#pragma once

#include <string>
#include <string_view>

#include "base/ZUdErozoLinkLabel.h"

namespace tapkit {

class TPEXIPhonePhoneLabel : public TPEXIPhoneLinkLabel {
 public:
  explicit TPEXIPhonePhoneLabel(TComponent* AOwner);
  ~TPEXIPhonePhoneLabel() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Goes into the link after "tel:" as it stands, and an empty caption
  // shows it as markup: keep a number users typed to digits, "+", "-", ".",
  // blanks and parentheses, which need no encoding in either.
  const std::string& TelephoneNumber() const { return FTelephoneNumber; }
  void SetTelephoneNumber(const std::string& Value);

  std::string GetHref() const override;

 protected:
  const std::string& AddressText() const override { return FTelephoneNumber; }
  std::string_view UpdateTypeName() const override { return "TPEXIPHONEPHONELABEL"; }

 private:
  std::string FTelephoneNumber;
};

}  // namespace tapkit
