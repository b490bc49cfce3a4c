// A link that opens the phone's mail composer ("mailto:") with copy, blind
// copy, subject and body filled in.
#pragma once

#include <string>
#include <string_view>

#include "base/ZUdErozoLinkLabel.h"

namespace tapkit {

class TPEXIPhoneEmailLabel : public TPEXIPhoneLinkLabel {
 public:
  explicit TPEXIPhoneEmailLabel(TComponent* AOwner);
  ~TPEXIPhoneEmailLabel() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // An "&" in these texts starts a new field; an empty caption shows the
  // address as markup.
  // Goes into the link as it stands, not percent-encoded: HTMLEncode user text.
  const std::string& BCCAddress() const { return FBCCAddress; }
  void SetBCCAddress(const std::string& Value);
  // Lines go into the link as they stand, each followed by "%0A": HTMLEncode user text.
  TStringList& Body() { return FBody; }
  const TStringList& Body() const { return FBody; }
  void SetBody(const TStrings& Value);
  // Goes into the link as it stands, not percent-encoded: HTMLEncode user text.
  const std::string& CCAddress() const { return FCCAddress; }
  void SetCCAddress(const std::string& Value);
  // Goes into the link as it stands, not percent-encoded: HTMLEncode user text.
  const std::string& EmailAddress() const { return FEmailAddress; }
  void SetEmailAddress(const std::string& Value);
  // Goes into the link as it stands, not percent-encoded: HTMLEncode user text.
  const std::string& Subject() const { return FSubject; }
  void SetSubject(const std::string& Value);

  // "mailto:" + address + "?cc=..&bcc=..&subject=..&body=..", each field
  // only when set, always in that order.
  std::string GetHref() const override;

 protected:
  const std::string& AddressText() const override { return FEmailAddress; }
  std::string_view UpdateTypeName() const override { return "TPEXIPHONEEMAILLABEL"; }

 private:
  std::string FBCCAddress;
  TStringList FBody;
  std::string FCCAddress;
  std::string FEmailAddress;
  std::string FSubject;
};

}  // namespace tapkit
