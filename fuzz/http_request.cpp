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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TServerCore& Server = Core();
  int Pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) return 0;
  boost::system::error_code Ec;
  TSocket Socket(asio::make_strand(Server.Io));
  Socket.assign(tcp::v4(), Pair[0], Ec);
  tcp::socket Client(Server.Io);
  Client.assign(tcp::v4(), Pair[1], Ec);
  if (Ec) return 0;

  auto Connection = std::make_shared<TConnection>(Server, std::move(Socket));
  Server.Register(Connection);
  asio::dispatch(Connection->Executor(), [Connection] { Connection->Begin(); });
  Connection.reset();

  // The client sends everything and closes its side, then reads the
  // answers until the server closes.
  asio::async_write(Client, asio::buffer(Data, Size), [&Client](boost::system::error_code E, size_t) {
    if (!E) Client.shutdown(tcp::socket::shutdown_send, E);
  });
  std::array<char, 16384> Answer;
  std::function<void(boost::system::error_code, size_t)> Read = [&](boost::system::error_code E, size_t) {
    if (!E) Client.async_read_some(asio::buffer(Answer), Read);
  };
  Client.async_read_some(asio::buffer(Answer), Read);
  Server.Io.run();
  Server.Io.restart();
  Client.close(Ec);
  Server.EndSessions();
  return 0;
}
