// Raw bytes from a client, read by the server's own connection code: the
// request framing and its limits, the routes, the cookie, the form body and
// the session's request cycle, on a form that holds every control class.
// A local socket pair stands in for the client's connection, so that the
// connection runs exactly as it does behind a listening socket.
#include <sys/socket.h>
#include <unistd.h>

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

// Sends Bytes on a new connection and closes the client's side, then reads
// the answers until the server closes; they go to Answer when given.
void Exchange(std::string_view Bytes, std::string* Answer) {
  TServerCore& Server = Core();
  int Pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) return;
  boost::system::error_code Ec;
  TSocket Socket(asio::make_strand(Server.Io));
  Socket.assign(tcp::v4(), Pair[0], Ec);
  tcp::socket Client(Server.Io);
  Client.assign(tcp::v4(), Pair[1], Ec);
  if (Ec) return;

  auto Connection = std::make_shared<TConnection>(Server, std::move(Socket));
  Server.Register(Connection);
  asio::dispatch(Connection->Executor(), [Connection] { Connection->Begin(); });
  Connection.reset();

  asio::async_write(Client, asio::buffer(Bytes.data(), Bytes.size()), [&Client](boost::system::error_code E, size_t) {
    if (!E) Client.shutdown(tcp::socket::shutdown_send, E);
  });
  std::array<char, 16384> Buffer;
  std::function<void(boost::system::error_code, size_t)> Read = [&](boost::system::error_code E, size_t N) {
    if (Answer) Answer->append(Buffer.data(), N);
    if (!E) Client.async_read_some(asio::buffer(Buffer), Read);
  };
  Client.async_read_some(asio::buffer(Buffer), Read);
  Server.Io.run();
  Server.Io.restart();
  Client.close(Ec);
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
