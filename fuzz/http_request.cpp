// Raw bytes from a client, read by the server's own connection code: the
// request framing and its limits, the routes, the cookie, the form body and
// the session's request cycle, on a form that holds every control class.
// A local socket pair stands in for the client's connection, so that the
// connection runs exactly as it does behind a listening socket.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Core.h"
#include "FuzzForm.h"

using namespace tapkit;
using namespace tapkit::server;

namespace {

TServerCore& Core() {
  static TServerCore* Server = [] {
    TIWServerSettings Settings;
    Settings.Port = 0;
    Settings.Quiet = true;
    // Small limits, so that short inputs reach them too.
    Settings.MaxHeaderBytes = 1024;
    Settings.MaxBodyBytes = 4096;
    Settings.MaxSessions = 4;
    return new TServerCore(Settings, [](TIWApplication& App) -> TIWAppForm* {
      auto* Form = new TIWAppForm(&App);
      fuzz::AddEveryControl(*Form);
      return Form;
    });
  }();
  return *Server;
}

// Sends Bytes on a new connection and ends the client's sending, then reads
// the answers until the server closes; they go to Answer when given. The
// server's loop runs on this thread, a step at a time.
void Exchange(std::string_view Bytes, std::string* Answer) {
  TServerCore& Server = Core();
  TLoop& Loop = *Server.Loops[0];
  int Pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Pair) != 0) return;
  Loop.Post({TTask::TKind::Adopt, Pair[0], nullptr, nullptr});
  size_t Sent = 0;
  bool Ended = false;
  char Buffer[16384];
  for (int Round = 0; Round < 100000; ++Round) {
    while (Sent < Bytes.size()) {
      ssize_t N = ::send(Pair[1], Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
      if (N <= 0) {
        if (N < 0 && errno != EAGAIN) Sent = Bytes.size();
        break;
      }
      Sent += static_cast<size_t>(N);
    }
    if (Sent == Bytes.size() && !Ended) {
      ::shutdown(Pair[1], SHUT_WR);
      Ended = true;
    }
    Loop.Step(Ended ? 10 : 0);
    for (;;) {
      ssize_t N = ::recv(Pair[1], Buffer, sizeof Buffer, 0);
      if (N > 0) {
        if (Answer) Answer->append(Buffer, static_cast<size_t>(N));
        continue;
      }
      if (N == 0 || errno != EAGAIN) {
        ::close(Pair[1]);
        // The server's side sees the end and goes.
        Loop.Step(0);
        return;
      }
      break;
    }
  }
  ::close(Pair[1]);
}

std::string_view Between(std::string_view Text, std::string_view Before, std::string_view After) {
  size_t At = Text.find(Before);
  if (At == std::string_view::npos) return {};
  Text.remove_prefix(At + Before.size());
  return Text.substr(0, Text.find(After));
}

void ReplaceAll(std::string& Text, std::string_view From, std::string_view To) {
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
}

}  // namespace

// "@SESSION@" and "@TOKEN@" in the input stand for a live session's cookie
// value and token, taken from its first page, so that posts get past the
// session and token checks to the request cycle.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Request(reinterpret_cast<const char*>(Data), Size);
  if (Request.find("@SESSION@") != std::string::npos || Request.find("@TOKEN@") != std::string::npos) {
    std::string Page;
    Exchange("GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", &Page);
    const std::string Session(Between(Page, "tapkit_session=", ";"));
    const std::string Token(Between(Page, "name=\"IW_Token\" value=\"", "\""));
    ReplaceAll(Request, "@SESSION@", Session);
    ReplaceAll(Request, "@TOKEN@", Token);
  }
  Exchange(Request, nullptr);
  Core().EndSessions();
  return 0;
}
