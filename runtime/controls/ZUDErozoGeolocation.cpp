/*
 * Asks the browser for its position, looks up a street address for it and brings both back to the
 * server. RenderHTML writes the page script, and RetrieveLocation queues a call into it. When a
 * position or an error arrives, the script first writes one text into the hidden field and then
 * makes the asynchronous call; that order matters. SetValue takes such a text apart into the
 * location, latitude and longitude fields, which DoOnAsyncLocationRetrieved hands to the handler.
 */
#include "controls/ZUDErozoGeolocation.h"

#include <string_view>

#include "base/ZUdErozoMaps.h"
#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Tags.h"

namespace tapkit {

namespace {
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneGeolocation::StaticClass()), true);

// The script in RenderHTML spells these three markers out again, so a change here must be made
// there too.
constexpr std::string_view LocMarker = "|loc";
constexpr std::string_view LatMarker = "|lat";
constexpr std::string_view LonMarker = "|lon";

// Appends only the left side of a JavaScript assignment; the caller must follow it with the value
// and a semicolon.
void AppendFindField(std::string& Out, const std::string& H) {
  Out.append("FindElem(\"");
  Out.append(H);
  Out.append("\").value = ");
}
}  // namespace

TPEXIPhoneGeolocation::TPEXIPhoneGeolocation(TComponent* AOwner) : TIWControl(AOwner) {
  FTimeOut = 5000;
  SetWidth(175);
}

TPEXIPhoneGeolocation::~TPEXIPhoneGeolocation() = default;

const TClass& TPEXIPhoneGeolocation::StaticClass() {
  using T = TPEXIPhoneGeolocation;
  static const TClass C("TPEXIPhoneGeolocation", &TIWControl::StaticClass(),
                        TPropList<T>().Integer("TimeOut", &T::TimeOut, &T::SetTimeOut, 5000),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneGeolocation(O); });
  return C;
}

// The queued name must match the function RenderHTML writes: for an HTMLName of GEO1 both are
// GEO1GetLocation.
void TPEXIPhoneGeolocation::RetrieveLocation() { QueueCallBackStatement(HTMLName() + "GetLocation();"); }

void TPEXIPhoneGeolocation::DoOnAsyncLocationRetrieved(TStringList& EventParams) {
  if (OnAsyncLocationRetrieved) OnAsyncLocationRetrieved(this, EventParams, FLocation, FLatitude, FLongitude);
}

// Parses into locals and stores at the end, so a number that does not read leaves all three fields
// untouched. In "|locMain St|lat48.5|lon16.25" the markers sit at 0, 11 and 19: the address is
// characters 4 to 10, the latitude 15 to 18, the longitude everything from 23. An empty text
// reaches the base class but keeps the last result.
void TPEXIPhoneGeolocation::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  if (AValue.empty()) return;
  const std::string_view V = AValue;
  constexpr size_t npos = std::string_view::npos;
  // The address comes first and may hold anything, markers too; the
  // numbers never hold a "|", so the last "|lat" and "|lon" are the page's.
  const size_t Loc = V.find(LocMarker);
  const size_t Lat = V.rfind(LatMarker);
  const size_t Lon = V.rfind(LonMarker);

  double Latitude = FLatitude, Longitude = FLongitude;
  if (Lat != npos) {
    const size_t From = Lat + LatMarker.size();
    const size_t To = (Lon != npos && Lon > Lat) ? Lon : V.size();
    if (!TryStrToFloat(V.substr(From, To - From), Latitude)) return;
  }
  if (Lon != npos && !TryStrToFloat(V.substr(Lon + LonMarker.size()), Longitude)) return;

  if (Loc != npos) {
    const size_t From = Loc + LocMarker.size();
    // Without a "|lat" behind it the address has no known end, so an empty string is stored. The
    // Lat >= From test also keeps the unsigned subtraction from wrapping round.
    FLocation = (Lat != npos && Lat >= From) ? std::string(V.substr(From, Lat - From)) : std::string();
  }
  FLatitude = Latitude;
  FLongitude = Longitude;
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneGeolocation::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  TClickEvent Event;
  Event.HasAsync = static_cast<bool>(OnAsyncLocationRetrieved);
  Event.Method = "DoOnAsyncLocationRetrieved";
  Event.EventName = "onLocationRetrieved";
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Event, [this](TStringList& EventParams) { DoOnAsyncLocationRetrieved(EventParams); });

  const TMapsSettings Maps = MapsSettings();
  // Always https: a script fetched in the clear can be altered on the way,
  // and a secure page would block it anyway.
  std::string MapsURL = "https://" + Maps.ScriptHost + "/maps/api/js?sensor=false";
  if (!Maps.APIKey.empty()) {
    MapsURL.append("&key=");
    // The key is encoded for the query here, and the whole URL is escaped once more below because
    // it lands inside a JavaScript string.
    AppendURLQueryEncode(MapsURL, Maps.APIKey);
  }
  std::string Out;
  Out.reserve(3072);
  // The maps script loads with the first query, not with the page: a page
  // that never asks sends nothing to the maps service. A load that failed
  // is tried again by the next query.
  Out.append("<script>\rvar ");
  Out.append(H);
  Out.append("Maps = null, ");
  Out.append(H);
  Out.append("MapsFailed = false;\rfunction ");
  Out.append(H);
  // LoadMaps keeps one promise and returns it to its callers, so later queries reuse a finished
  // load. A failed promise is replaced only when again is true. GetLocation passes true and
  // address_get false, so a load that fails during a query ends it with the error address instead
  // of starting another load.
  Out.append("LoadMaps(again) {\r  if (!");
  Out.append(H);
  Out.append("Maps || (again && ");
  Out.append(H);
  Out.append("MapsFailed)) {\r    ");
  Out.append(H);
  Out.append("MapsFailed = false;\r    ");
  Out.append(H);
  Out.append("Maps = new Promise(function(done, fail) {\r"
             "      if (window.google && google.maps && google.maps.Geocoder) { done(); return; }\r"
             "      var s = document.createElement(\"script\");\r"
             "      s.src = \"");
  AppendJSStringEscape(Out, MapsURL);
  Out.append("\";\r      s.onload = function() { done(); };\r      s.onerror = function() { ");
  Out.append(H);
  Out.append("MapsFailed = true; fail(); };\r"
             "      document.head.appendChild(s);\r"
             "    });\r    ");
  Out.append(H);
  // The empty catch marks a failed load as handled: address_get never attaches its own handler
  // when, for example, the user refuses the position.
  Out.append("Maps.catch(function() {});\r  }\r  return ");
  Out.append(H);
  Out.append("Maps;\r}\rfunction ");
  Out.append(H);
  Out.append("GetLocation()\r{\r  if (navigator.geolocation) {\r   ");
  Out.append(H);
  // Loading starts alongside the position request, so the two waits overlap. A browser without
  // geolocation skips both, and no event follows.
  Out.append("LoadMaps(true);\r"
             "   navigator.geolocation.getCurrentPosition(address_get, address_error, {timeout:");
  Out.append(IntToStr(FTimeOut));
  Out.append("});\r  }\r}\r");

  // The position is delivered once whatever the geocoder does: when the
  // maps script did not load, or the lookup fails or throws, the address
  // says so and the coordinates still reach the server.
  Out.append("function address_get(pos) {\r"
             "  var lat = pos.coords.latitude;\r"
             "  var lon = pos.coords.longitude;\r"
             "  var sent = false;\r"
             "  var deliver = function(address) {\r"
             "    if (sent) return;\r"
             "    sent = true;\r    ");
  AppendFindField(Out, H);
  Out.append("\"|loc\" + address + \"|lat\" + lat + \"|lon\" + lon;\r    ");
  Out.append(Snippets.Async);
  Out.append("\r  };\r  ");
  Out.append(H);
  Out.append("LoadMaps(false).then(function() {\r"
             "  try {\r"
             "    var geocoder = new google.maps.Geocoder();\r"
             "    var coords = new google.maps.LatLng(lat, lon);\r"
             "    var pending = geocoder.geocode({\"latLng\": coords}, function(results, status) {\r"
             "      if (status == google.maps.GeocoderStatus.OK && results && results[0])\r"
             "        deliver(results[0].formatted_address);\r"
             "      else\r"
             "        deliver(\"Address not found: \" + status);\r"
             "    });\r"
             // Newer geocoders also answer with a promise that rejects on
             // failure; the callback has reported it already.
             "    if (pending && typeof pending.catch == \"function\") pending.catch(function() {});\r"
             "  } catch (e) {\r"
             "    deliver(\"Address not found: ERROR\");\r"
             "  }\r"
             "  }, function() {\r"
             "    deliver(\"Address not found: ERROR\");\r"
             "  });\r"
             "}\r");

  // The error text goes through the same field and the same asynchronous call as a position, so a
  // refused or timed-out query also reports its end.
  Out.append("function address_error(err) {\r"
             "  var result = \"Location error \";\r"
             "  if (err.code == 1) result += \"(not allowed)\";\r"
             "  else if (err.code == 2) result += \"(server could not locate)\";\r"
             "  else if (err.code == 3) result += \"(timeout)\";\r"
             "  else result += \"(no message)\";\r  ");
  AppendFindField(Out, H);
  Out.append("result;\r  ");
  Out.append(Snippets.Async);
  Out.append("\r}\r</script>\r<div id=\"");
  Out.append(H);
  Out.append("result\">");
  Out.append(Name());
  Out.append("</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->AddStringParam("style", "display:none;");
  Tag->Contents().AddText(std::move(Out));
  AddHiddenField(*Tag, H);
  return Tag;
}

void TPEXIPhoneGeolocation::IWPaint() {
  TCanvas& C = Canvas();
  C.Brush().Style = TBrushStyle::bsClear;
  const std::string& Text = Name();
  C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
}

}  // namespace tapkit
