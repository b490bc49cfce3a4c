/*
 * Builds a "mailto:" link from an address and the plain-text fields kept beside it. The setters
 * take the values, and GetHref assembles the link anew from the stored fields on each call,
 * leaving separators and encoding to AppendField. The class registers itself, with its property
 * table, during static initialisation.
 */
#include "controls/ZUDErozoEmailLabel.h"

#include "web/Tags.h"

namespace tapkit {

namespace {
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneEmailLabel::StaticClass()), true);

// "?" before the first query field, "&" before every later one; the value
// percent-encoded, so that an "&" or "#" in it stays in its field.
void AppendField(std::string& Query, std::string_view Name, std::string_view Value) {
  // An empty Query is the sign of a first field, so the string passed in must hold query text
  // alone, without the address.
  Query.push_back(Query.empty() ? '?' : '&');
  Query.append(Name);
  Query.push_back('=');
  AppendURLQueryEncode(Query, Value);
}
}  // namespace

TPEXIPhoneEmailLabel::TPEXIPhoneEmailLabel(TComponent* AOwner) : TPEXIPhoneLinkLabel(AOwner) {
  SetBCCAddress("");
  SetCaption("Email");
  SetCCAddress("");
  SetEmailAddress("");
  SetSubject("");
}

TPEXIPhoneEmailLabel::~TPEXIPhoneEmailLabel() = default;

const TClass& TPEXIPhoneEmailLabel::StaticClass() {
  using T = TPEXIPhoneEmailLabel;
  // Built on the first call, so the registration above does not depend on the order in which
  // statics of different files are initialised.
  static const TClass C("TPEXIPhoneEmailLabel", &TPEXIPhoneLinkLabel::StaticClass(),
                        TPropList<T>()
                            .String("BCCAddress", &T::BCCAddress, &T::SetBCCAddress)
                            .Object<TStringList>("Body", &T::Body)
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .String("CCAddress", &T::CCAddress, &T::SetCCAddress)
                            .String("EmailAddress", &T::EmailAddress, &T::SetEmailAddress)
                            .String("Subject", &T::Subject, &T::SetSubject),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneEmailLabel(O); });
  return C;
}

void TPEXIPhoneEmailLabel::SetBCCAddress(const std::string& Value) { Change(FBCCAddress, Value); }

void TPEXIPhoneEmailLabel::SetBody(const TStrings& Value) {
  FBody.Assign(Value);
  Invalidate();
}

void TPEXIPhoneEmailLabel::SetCCAddress(const std::string& Value) { Change(FCCAddress, Value); }

void TPEXIPhoneEmailLabel::SetEmailAddress(const std::string& Value) { Change(FEmailAddress, Value); }

void TPEXIPhoneEmailLabel::SetSubject(const std::string& Value) { Change(FSubject, Value); }

std::string TPEXIPhoneEmailLabel::GetHref() const {
  std::string Query;
  if (!FCCAddress.empty()) AppendField(Query, "cc", FCCAddress);
  if (!FBCCAddress.empty()) AppendField(Query, "bcc", FBCCAddress);
  if (!FSubject.empty()) AppendField(Query, "subject", FSubject);
  // A body of one empty line still counts: the composer opens on an empty line.
  if (FBody.Count() > 0) {
    // The empty value writes just the separator and "body=", and the lines follow directly.
    // Encoding each line before adding "%0A" keeps the break itself from being encoded again:
    // lines "a" and "b" give "body=a%0Ab%0A".
    AppendField(Query, "body", std::string_view());
    for (const std::string& Line : FBody.Items()) {
      AppendURLQueryEncode(Query, Line);
      Query.append("%0A");
    }
  }
  // With no field set Query is empty, and the link ends after the address.
  return "mailto:" + FEmailAddress + Query;
}

}  // namespace tapkit
