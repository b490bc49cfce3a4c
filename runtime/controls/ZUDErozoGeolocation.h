// An invisible component that asks the phone's browser where it is: the
// browser's position, a street address for it from the maps service's
// geocoder, both handed back to the server in one asynchronous event.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

using TIWAsyncLocationRetrievedEvent = std::function<void(
    TObject* Sender, TStringList& EventParams, const std::string& Location, double Latitude, double Longitude)>;

class TPEXIPhoneGeolocation : public TIWControl {
 public:
  explicit TPEXIPhoneGeolocation(TComponent* AOwner);
  ~TPEXIPhoneGeolocation() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Milliseconds the browser may take to obtain a position.
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int Value) { FTimeOut = Value; }

  // The last result. Location comes from outside (the geocoder, through the
  // page): pass it through HTMLEncode before showing it in a page.
  const std::string& Location() const { return FLocation; }
  double Latitude() const { return FLatitude; }
  double Longitude() const { return FLongitude; }

  // Fired once a query has ended, with the position found or, after an
  // error, the previous values.
  TIWAsyncLocationRetrievedEvent OnAsyncLocationRetrieved;

  // Starts a query in the page when called while an asynchronous request is
  // answered; the page's own script may call H + "GetLocation()" too. The
  // first query loads the maps script; the page alone asks nothing of the
  // maps service.
  void RetrieveLocation();

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // "|loc" address "|lat" latitude "|lon" longitude; a missing marker keeps
  // its value, and so does every value when a number does not read (an
  // error text carries no marker at all).
  void SetValue(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncLocationRetrieved".
  void DoOnAsyncLocationRetrieved(TStringList& EventParams);

 private:
  double FLatitude = 0;
  std::string FLocation;
  double FLongitude = 0;
  int FTimeOut = 5000;
};

}  // namespace tapkit
