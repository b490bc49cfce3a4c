/*
 * Builds the address of a maps link from a start place and an optional destination. The setters
 * hand each new value to Change, and GetParameter puts the query together afresh on every call, so
 * no finished link is kept that could go stale. On either side a text wins over its coordinate
 * pair, and the start decides whether there is a link at all. CoordinateText writes the numbers
 * the same way in any locale.
 */
#include "controls/ZUDErozoLocationLabel.h"

#include <algorithm>

#include "base/ZUdErozoMaps.h"
#include "rtl/SysUtils.h"
#include "web/Tags.h"

namespace tapkit {

namespace {
// The comma expression registers the class while static objects are initialized and gives the
// constant its true. StaticClass builds its descriptor on the first call, so it exists by then in
// whatever order the source files are initialized.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneLocationLabel::StaticClass()), true);

// One non-zero value is enough: 0, 10 is a point on the equator and counts as present, while 0, 0
// is taken as not set.
bool Present(double Latitude, double Longitude) { return Latitude != 0 || Longitude != 0; }

void AppendPair(std::string& Out, double Latitude, double Longitude) {
  Out.append(TPEXIPhoneLocationLabel::CoordinateText(Latitude));
  Out.append(", ");
  Out.append(TPEXIPhoneLocationLabel::CoordinateText(Longitude));
}
}  // namespace

TPEXIPhoneLocationLabel::TPEXIPhoneLocationLabel(TComponent* AOwner) : TPEXIPhoneLinkLabel(AOwner) {
  SetCaption("Location");
  SetDestination("");
  SetDestinationLatitude(0);
  SetDestinationLongitude(0);
  SetLatitude(0);
  SetLocation("");
  SetLongitude(0);
}

TPEXIPhoneLocationLabel::~TPEXIPhoneLocationLabel() = default;

const TClass& TPEXIPhoneLocationLabel::StaticClass() {
  using T = TPEXIPhoneLocationLabel;
  static const TClass C("TPEXIPhoneLocationLabel", &TPEXIPhoneLinkLabel::StaticClass(),
                        TPropList<T>()
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .String("Destination", &T::Destination, &T::SetDestination)
                            .Float("DestinationLatitude", &T::DestinationLatitude, &T::SetDestinationLatitude)
                            .Float("DestinationLongitude", &T::DestinationLongitude, &T::SetDestinationLongitude)
                            .Float("Latitude", &T::Latitude, &T::SetLatitude)
                            .String("Location", &T::Location, &T::SetLocation)
                            .Float("Longitude", &T::Longitude, &T::SetLongitude),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneLocationLabel(O); });
  return C;
}

void TPEXIPhoneLocationLabel::SetDestination(const std::string& Value) { Change(FDestination, Value); }
void TPEXIPhoneLocationLabel::SetLocation(const std::string& Value) { Change(FLocation, Value); }
void TPEXIPhoneLocationLabel::SetDestinationLatitude(double Value) { Change(FDestinationLatitude, Value); }
void TPEXIPhoneLocationLabel::SetDestinationLongitude(double Value) { Change(FDestinationLongitude, Value); }
void TPEXIPhoneLocationLabel::SetLatitude(double Value) { Change(FLatitude, Value); }
void TPEXIPhoneLocationLabel::SetLongitude(double Value) { Change(FLongitude, Value); }

std::string TPEXIPhoneLocationLabel::CoordinateText(double Value) {
  // The conversion may follow the C locale; a decimal comma would read as
  // the separator between latitude and longitude.
  std::string Text = FloatToStr(Value);
  // 48,5 becomes 48.5; a text that already has a point stays as it is.
  std::replace(Text.begin(), Text.end(), ',', '.');
  return Text;
}

std::string TPEXIPhoneLocationLabel::GetParameter() const {
  // Address texts are percent-encoded, so that an "&" or "#" in a place
  // stays in its query field; coordinates are written as they are.
  std::string Start;
  if (!FLocation.empty())
    Start = URLQueryEncode(FLocation);
  else if (Present(FLatitude, FLongitude))
    AppendPair(Start, FLatitude, FLongitude);
  // Without a start there is nothing to show, not even the destination.
  if (Start.empty()) return std::string();

  bool Route = true;
  if (!FDestination.empty()) {
    Start.append("&daddr=");
    AppendURLQueryEncode(Start, FDestination);
  } else if (Present(FDestinationLatitude, FDestinationLongitude)) {
    Start.append("&daddr=");
    AppendPair(Start, FDestinationLatitude, FDestinationLongitude);
  } else {
    Route = false;
  }

  std::string Href = MapsSettings().WebAddress;
  // The start's field name depends on the destination, so it is chosen last. Location "Rome" alone
  // gives ?q=Rome; with the destination "Pisa" it gives ?saddr=Rome&daddr=Pisa.
  Href.append(Route ? "?saddr=" : "?q=");
  Href.append(Start);
  return Href;
}

}  // namespace tapkit
