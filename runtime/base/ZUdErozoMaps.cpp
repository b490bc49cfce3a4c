/*
 * Holds the one copy of the maps settings for the whole process. The first call to either function
 * builds it from the defaults and the environment; after that, whole structs are copied in and out
 * under one mutex.
 */
#include "base/ZUdErozoMaps.h"

#include <cstdlib>
#include <mutex>

namespace tapkit {

namespace {

void FromEnvironment(std::string& Value, const char* Name) {
  const char* V = std::getenv(Name);
  if (V && *V) Value = V;
}

struct TStore {
  std::mutex Lock;
  TMapsSettings Settings;
  TStore() {
    FromEnvironment(Settings.WebAddress, "TAPKIT_MAPS_WEB_ADDRESS");
    FromEnvironment(Settings.ScriptHost, "TAPKIT_MAPS_SCRIPT_HOST");
    FromEnvironment(Settings.APIKey, "TAPKIT_MAPS_API_KEY");
  }
};

// Sessions render on several threads at once; a setting may change meanwhile.
TStore& Store() {
  static TStore S;
  return S;
}

}  // namespace

TMapsSettings MapsSettings() {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // The returned copy is complete before Guard releases the lock, so no caller sees half-replaced
  // settings.
  return S.Settings;
}

void SetMapsSettings(const TMapsSettings& Settings) {
  TStore& S = Store();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Settings = Settings;
}

}  // namespace tapkit
