// The embedded HTTP server: sessions, the page, full submits, asynchronous
// callbacks, internal files and an optional static folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Application.h"

namespace tapkit {

struct TIWServerSettings {
  std::string Host = "127.0.0.1";
  unsigned short Port = 8080;            // 0 picks any free port
  int Threads = 1;
  std::chrono::seconds SessionTimeout{600};  // idle time before a session ends
  size_t MaxSessions = 10000;
  size_t MaxHeaderBytes = 8 * 1024;
  size_t MaxBodyBytes = 1024 * 1024;
  std::chrono::seconds ReadTimeout{15};      // a slow client's request
  std::string StaticFolder;                  // empty: none
  bool TrustForwardedProto = false;          // take X-Forwarded-Proto for the secure flag
  bool Quiet = false;                        // no start-up line
};

class TIWServer {
 public:
  TIWServer();
  // Reads --host, --port, --threads, --static, --session-timeout,
  // --max-sessions; raises Exception on a bad option.
  TIWServer(int argc, char** argv);
  ~TIWServer();
  TIWServer(const TIWServer&) = delete;
  TIWServer& operator=(const TIWServer&) = delete;

  TIWServerSettings& Settings() { return FSettings; }

  // The form every new session shows.
  template <class F>
  void SetMainForm() {
    SetFormFactory([](TIWApplication& App) -> TIWAppForm* { return new F(&App); });
  }
  void SetFormFactory(TIWApplication::TFormFactory Factory);

  // Serves until SIGINT or SIGTERM (or Stop); prints
  // "listening on http://HOST:PORT" once it accepts connections. Returns 0,
  // or 1 when the address cannot be bound.
  int Run();
  // Starts serving on background threads and returns the bound port.
  unsigned short Start();
  void Stop();
  unsigned short Port() const;
  size_t SessionCount() const;

 private:
  struct TImpl;
  TIWServerSettings FSettings;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tapkit
