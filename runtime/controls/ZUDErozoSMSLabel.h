// A link that opens the phone's message composer on a number ("sms:").
#pragma once

#include <string>
#include <string_view>

#include "base/ZUdErozoLinkLabel.h"

namespace tapkit {

class TPEXIPhoneSMSLabel : public TPEXIPhoneLinkLabel {
 public:
  explicit TPEXIPhoneSMSLabel(TComponent* AOwner);
  ~TPEXIPhoneSMSLabel() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Goes into the link after "sms:" as it stands, and an empty caption
  // shows it as markup: keep a number users typed to digits, "+", "-", ".",
  // blanks and parentheses, which need no encoding in either.
  const std::string& SMSNumber() const { return FSMSNumber; }
  void SetSMSNumber(const std::string& Value);

  std::string GetHref() const override;

 protected:
  const std::string& AddressText() const override { return FSMSNumber; }
  std::string_view UpdateTypeName() const override { return "TPEXIPHONESMSLABEL"; }

 private:
  std::string FSMSNumber;
};

}  // namespace tapkit
