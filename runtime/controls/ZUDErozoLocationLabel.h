// A link that opens a place, or a route between two places, in the maps
// web service. Places are address texts or latitude and longitude.
#pragma once

#include <string>
#include <string_view>

#include "base/ZUdErozoLinkLabel.h"

namespace tapkit {

class TPEXIPhoneLocationLabel : public TPEXIPhoneLinkLabel {
 public:
  explicit TPEXIPhoneLocationLabel(TComponent* AOwner);
  ~TPEXIPhoneLocationLabel() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Each address wins over its pair of coordinates. Plain text: the link
  // carries it percent-encoded (URLQueryEncode), so pass user text as it
  // is; an empty caption shows Location as markup, so give a place from
  // users a caption of its own (HTMLEncode).
  const std::string& Destination() const { return FDestination; }
  void SetDestination(const std::string& Value);
  const std::string& Location() const { return FLocation; }
  void SetLocation(const std::string& Value);
  // Decimal degrees, north and east positive. A pair counts as absent
  // while both of its values are exactly 0.
  double DestinationLatitude() const { return FDestinationLatitude; }
  void SetDestinationLatitude(double Value);
  double DestinationLongitude() const { return FDestinationLongitude; }
  void SetDestinationLongitude(double Value);
  double Latitude() const { return FLatitude; }
  void SetLatitude(double Value);
  double Longitude() const { return FLongitude; }
  void SetLongitude(double Value);

  // The maps address: the base address (a setting, see ZUdErozoMaps.h),
  // then "?q=" and the place, or "?saddr=" start "&daddr=" destination for
  // a route, addresses percent-encoded; empty without a start.
  std::string GetParameter() const;
  std::string GetHref() const override { return GetParameter(); }

  // A coordinate as the links write it: the general 15-digit form with a
  // point as the decimal separator whatever the locale.
  static std::string CoordinateText(double Value);

 protected:
  const std::string& AddressText() const override { return FLocation; }
  std::string_view UpdateTypeName() const override { return "TPEXIPHONELOCATIONLABEL"; }

 private:
  std::string FDestination;
  double FDestinationLatitude = 0;
  double FDestinationLongitude = 0;
  double FLatitude = 0;
  std::string FLocation;
  double FLongitude = 0;
};

}  // namespace tapkit
