// Where the location label's links and the geolocation's address lookup
// point. One setting for the whole program, not a property: it is no part
// of a form, and the API key must never be streamed with one.
#pragma once

#include <string>

namespace tapkit {

struct TMapsSettings {
  // Base address of the location label's links (the path ends in "/maps").
  std::string WebAddress = "https://maps.google.com/maps";
  // Host (and port, if any) that serves the maps script and its geocoder;
  // the script is always fetched over https.
  std::string ScriptHost = "maps.googleapis.com";
  // Sent with the script request when the service needs one. Never logged
  // or shown.
  std::string APIKey;
};

// The current settings. At start-up they are the defaults above, each
// replaced by its environment variable when that is set and not empty:
// TAPKIT_MAPS_WEB_ADDRESS, TAPKIT_MAPS_SCRIPT_HOST, TAPKIT_MAPS_API_KEY.
TMapsSettings MapsSettings();
// Replaces them for every session from the next rendering on; safe while
// the server runs.
void SetMapsSettings(const TMapsSettings& Settings);

}  // namespace tapkit
