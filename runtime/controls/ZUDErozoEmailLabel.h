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

  // Copy, blind copy, subject and body are plain text: the link carries
  // them percent-encoded (URLQueryEncode), so pass user text as it is.
  const std::string& BCCAddress() const { return FBCCAddress; }
  void SetBCCAddress(const std::string& Value);
  // Each line percent-encoded, followed by "%0A".
  TStringList& Body() { return FBody; }
  const TStringList& Body() const { return FBody; }
  void SetBody(const TStrings& Value);
  const std::string& CCAddress() const { return FCCAddress; }
  void SetCCAddress(const std::string& Value);
  // Goes into the link after "mailto:" as it stands, and an empty caption
  // shows it as markup: for an address from users, pass it through
  // URLQueryEncode here (an address keeps its "@") and set the caption to
  // its HTMLEncode.
  const std::string& EmailAddress() const { return FEmailAddress; }
  void SetEmailAddress(const std::string& Value);
  const std::string& Subject() const { return FSubject; }
  void SetSubject(const std::string& Value);

  // "mailto:" + address + "?cc=..&bcc=..&subject=..&body=..", each field
  // only when set, always in that order, each value percent-encoded.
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
