// The embedded HTTP server: sessions, the page, full submits, asynchronous
// callbacks, internal files and an optional static folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"

namespace tapkit {

// Raised by Start, and reported by Run, when another program holds the port.
class EAddressInUse : public Exception {
 public:
  using Exception::Exception;
};

struct TIWServerSettings {
  std::string Host = "127.0.0.1";
  unsigned short Port = 8080;            // 0 picks any free port
  // Threads that read, parse and answer requests, each with connections of
  // its own; a handler that takes long hands its thread's connections to
  // another thread, so that it holds up only its own session.
  int Threads = 1;
  std::chrono::milliseconds SessionTimeout{std::chrono::seconds(600)};  // idle time before a session ends
  // A new session is provisional until its page comes back with a second
  // request (its word that it has loaded, a post, or a file or page load
  // with its cookie); until then it ends after this time, and the oldest
  // one gives way to a new visitor when the table is full.
  std::chrono::milliseconds ProvisionalTimeout{std::chrono::seconds(30)};
  size_t MaxSessions = 10000;
  size_t MaxHeaderBytes = 8 * 1024;      // request line and headers
  size_t MaxBodyBytes = 1024 * 1024;
  // The time a client has to send one whole request (and to take the
  // answer); an idle keep-alive connection is closed after it as well.
  std::chrono::milliseconds ReadTimeout{std::chrono::seconds(15)};
  // How long requests in progress may still run once the server stops.
  std::chrono::milliseconds ShutdownGrace{std::chrono::seconds(2)};
  std::string StaticFolder;                  // empty: none
  bool TrustForwardedProto = false;          // take X-Forwarded-Proto for the secure flag
  bool SecureCookie = false;                 // the session cookie only over TLS (a site behind it)
  bool Quiet = false;                        // no start-up line
  // Pages, scripts and callback answers go gzip- or brotli-coded to a
  // browser that takes it, when they are big enough for it to pay.
  bool Compress = true;
  // Development mode: a line on stderr for each request and each event
  // (control, event, time taken; never a posted value), and a handler's
  // exception shown in the page with its type and message.
  bool DevMode = false;
  // Names this process in its session cookies ("NAME.KEY"), so that a proxy
  // in front of several processes sends each session to the one holding
  // it; empty: plain keys. Letters, digits, '-' and '_', at most 32.
  std::string Instance;
  // Host names this server answers to (the Host field without its port,
  // compared case-insensitively). When set, a request for any other host
  // is refused (421), so that a page of a foreign site whose name was
  // pointed at this address (DNS rebinding) can neither read nor drive
  // it, and so is a post whose Origin or Sec-Fetch-Site shows it made by a
  // page of another origin (403). Empty: no check.
  std::vector<std::string> AllowedHosts;
};

// Routes: GET / (the page; creates the session, HEAD does not), POST
// /$/submit, POST /$/callback and POST /$/loaded (form data carrying the
// session's token), GET of an internal file's URL, then GET of a file in
// the static folder.
//
// Sessions live in the cookie "tapkit_session" (prefixed "NAME." with an
// Instance, whose cookies without that prefix are not this process's). A post whose session is
// unknown or has ended is answered 409 with "session expired"; the page
// should then be loaded again (a full submit's 409 is a page that does so
// itself). A session's requests run one at a time.
class TIWServer {
 public:
  TIWServer();
  // Reads --host, --port, --threads, --static, --session-timeout and
  // --provisional-timeout (seconds), --max-sessions, --instance,
  // --allowed-host (once per name), --secure-cookie,
  // --trust-forwarded-proto, --dev, --version and --help (also as
  // --name=value). A bad option does not raise: Run then
  // prints the reason and the usage to stderr and returns 2, and Start
  // raises Exception with the reason, so that a main needs no handler.
  TIWServer(int argc, char** argv);
  ~TIWServer();
  TIWServer(const TIWServer&) = delete;
  TIWServer& operator=(const TIWServer&) = delete;

  // Read when the server starts.
  TIWServerSettings& Settings() { return FSettings; }

  // The form every new session shows.
  template <class F>
  void SetMainForm() {
    SetFormFactory([](TIWApplication& App) -> TIWAppForm* { return new F(&App); });
  }
  void SetFormFactory(TIWApplication::TFormFactory Factory);

  // Serves until SIGINT or SIGTERM (or Stop); prints
  // "listening on http://HOST:PORT" once it accepts connections. Returns 0,
  // or 1 when it cannot start (the address cannot be bound, the static
  // folder is missing; the reason goes to stderr), or 2 after a bad option.
  // After --help it prints the usage, after --version the program's name
  // and the library's version, and returns 0 without serving. A port that
  // another program holds is reported as such, with the program's name.
  int Run();
  // Starts serving on background threads (without taking the signals) and
  // returns the bound port; raises Exception when it cannot start.
  unsigned short Start();
  // Stops accepting, lets requests in progress finish within ShutdownGrace,
  // then closes every connection and ends every session. After Start it
  // waits for all that; while Run serves, or when called from one of the
  // server's own threads, it only asks for the stop.
  void Stop();
  unsigned short Port() const;
  size_t SessionCount() const;

  bool HelpRequested() const { return FHelp; }
  bool VersionRequested() const { return FVersion; }
  // Why the command line was refused; empty when it was not.
  const std::string& OptionError() const { return FOptionError; }
  static std::string Usage(std::string_view Program);
  // Whether Name may name an instance (see TIWServerSettings::Instance).
  static bool IsInstanceName(std::string_view Name);

 private:
  struct TImpl;
  void ReadOptions(int argc, char** argv);
  TIWServerSettings FSettings;
  TIWApplication::TFormFactory FFactory;
  bool FHelp = false;
  bool FVersion = false;
  std::string FOptionError;
  std::string FProgram = "server";
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tapkit
