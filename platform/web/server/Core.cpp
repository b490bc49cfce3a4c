// The server's life: the listening socket, accepting (and making room at
// the descriptor limit), the connection list and the stop.
#include "Core.h"

#include <sys/resource.h>

#include <iostream>

namespace tapkit::server {

namespace {

// Each connection holds a descriptor; the usual soft limit of 1024 would
// cap the server far below what the system allows it.
void RaiseFileLimit() {
  rlimit Limit{};
  if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur >= Limit.rlim_max) return;
  Limit.rlim_cur = Limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &Limit);
}

}  // namespace

TServerCore::TServerCore(const TIWServerSettings& ASettings, TIWApplication::TFormFactory AFactory)
    : Settings(ASettings),
      Factory(std::move(AFactory)),
      IoStorage(std::make_unique<asio::io_context>(std::max(1, ASettings.Threads))),
      Io(*IoStorage) {
  RaiseFileLimit();
  if (!Settings.Instance.empty() && !TIWServer::IsInstanceName(Settings.Instance))
    throw Exception("instance name must be up to 32 letters, digits, '-' or '_': \"" + Settings.Instance + "\"");
  if (!Settings.StaticFolder.empty()) {
    std::error_code Ec;
    StaticRoot = fs::canonical(Settings.StaticFolder, Ec);
    if (Ec || !fs::is_directory(StaticRoot, Ec))
      throw Exception("static folder not found: " + Settings.StaticFolder);
  }

  Strand.emplace(asio::make_strand(Io));
  Acceptor.emplace(*Strand);
  Sweeper.emplace(*Strand);
  RetryTimer.emplace(*Strand);
  StopTimer.emplace(*Strand);

  boost::system::error_code Ec;
  asio::ip::address Address = asio::ip::make_address(Settings.Host, Ec);
  if (Ec) {
    tcp::resolver Resolver(Io);
    auto Results = Resolver.resolve(Settings.Host, "", Ec);
    if (Ec || Results.empty()) throw Exception("cannot resolve host " + Settings.Host);
    Address = Results.begin()->endpoint().address();
  }
  tcp::endpoint Endpoint(Address, Settings.Port);
  auto Fail = [&](const char* What) {
    if (Ec == asio::error::address_in_use)
      throw EAddressInUse("port " + std::to_string(Settings.Port) + " on " + Settings.Host +
                          " is in use by another program: stop that one, or choose another port with --port N"
                          " (--port 0 picks a free one)");
    throw Exception("cannot listen on " + Settings.Host + ":" + std::to_string(Settings.Port) + ": " + What +
                    ": " + Ec.message());
  };
  if (Acceptor->open(Endpoint.protocol(), Ec)) Fail("open");
  Acceptor->set_option(asio::socket_base::reuse_address(true), Ec);
  if (Acceptor->bind(Endpoint, Ec)) Fail("bind");
  if (Acceptor->listen(asio::socket_base::max_listen_connections, Ec)) Fail("listen");
  BoundPort = Acceptor->local_endpoint(Ec).port();
}

TServerCore::~TServerCore() {
  for (auto& T : Threads)
    if (T.joinable()) T.join();
  Signals.reset();
  StopTimer.reset();
  RetryTimer.reset();
  Sweeper.reset();
  Acceptor.reset();
  Strand.reset();
  EndSessions();
  // Handlers still queued release their connections and sessions here,
  // while the lists they unregister from are alive.
  IoStorage.reset();
}

void TServerCore::Begin(bool HandleSignals) {
  if (HandleSignals) {
    Signals.emplace(*Strand, SIGINT, SIGTERM);
    Signals->async_wait([this](const boost::system::error_code& Ec, int) {
      if (!Ec) Shutdown();
    });
  }
  asio::dispatch(*Strand, [this] {
    Accept();
    ArmSweeper();
  });
}

void TServerCore::RunThread() {
  for (;;) {
    try {
      Io.run();
      return;
    } catch (const std::exception& E) {
      std::cerr << "tapkit: server: " << E.what() << std::endl;
    }
  }
}

void TServerCore::RequestStop() {
  asio::post(*Strand, [this] { Shutdown(); });
}

void TServerCore::Accept() {
  Acceptor->async_accept(
      asio::make_strand(Io), asio::bind_executor(*Strand, [this](boost::system::error_code Ec, TSocket Socket) {
        if (Stopping || Ec == asio::error::operation_aborted) return;
        if (Ec) {
          // Out of descriptors: the oldest idle kept-alive connection makes
          // room, so that a new client is not left waiting. Otherwise try
          // again shortly instead of spinning.
          bool OutOfFiles = Ec == asio::error::no_descriptors ||
                            Ec == boost::system::errc::too_many_files_open_in_system;
          bool Shed = OutOfFiles && ShedIdleConnection();
          RetryTimer->expires_after(std::chrono::milliseconds(Shed ? 1 : 50));
          RetryTimer->async_wait([this](const boost::system::error_code& E) {
            if (!E && !Stopping) Accept();
          });
          return;
        }
        boost::system::error_code Ignored;
        Socket.set_option(tcp::no_delay(true), Ignored);
        auto Connection = std::make_shared<TConnection>(*this, std::move(Socket));
        Register(Connection);
        asio::dispatch(Connection->Executor(), [Connection] { Connection->Begin(); });
        Accept();
      }));
}

bool TServerCore::ShedIdleConnection() {
  std::shared_ptr<TConnection> Oldest;
  int64_t Since = 0;
  {
    std::lock_guard Lock(ConnectionsLock);
    for (auto& Weak : Connections) {
      int64_t At;
      if (auto C = Weak.lock(); C && (At = C->IdleSince.load()) != 0 && (!Oldest || At < Since)) {
        Oldest = std::move(C);
        Since = At;
      }
    }
  }
  if (!Oldest) return false;
  Oldest->IdleSince = 0;
  TConnection& Ref = *Oldest;
  asio::post(Ref.Executor(), [C = std::move(Oldest)] { C->ShedIfIdle(); });
  return true;
}

void TServerCore::ArmSweeper() {
  auto Interval = std::clamp<std::chrono::milliseconds>(
      std::min(Settings.SessionTimeout, Settings.ProvisionalTimeout) / 4, std::chrono::milliseconds(10),
      std::chrono::seconds(30));
  Sweeper->expires_after(Interval);
  Sweeper->async_wait([this](const boost::system::error_code& Ec) {
    if (Ec || Stopping) return;
    Sweep();
    ArmSweeper();
  });
}

void TServerCore::Register(const std::shared_ptr<TConnection>& Connection) {
  std::lock_guard Lock(ConnectionsLock);
  Connection->Registration = Connections.insert(Connections.end(), Connection);
}

void TServerCore::Unregister(std::list<std::weak_ptr<TConnection>>::iterator Registration) {
  std::lock_guard Lock(ConnectionsLock);
  Connections.erase(Registration);
}

void TServerCore::Shutdown() {
  if (ShutdownStarted) return;
  ShutdownStarted = true;
  Stopping = true;
  boost::system::error_code Ignored;
  Acceptor->close(Ignored);
  Sweeper->cancel();
  RetryTimer->cancel();
  if (Signals) Signals->cancel(Ignored);

  std::vector<std::shared_ptr<TConnection>> Open;
  {
    std::lock_guard Lock(ConnectionsLock);
    for (auto& Weak : Connections)
      if (auto C = Weak.lock()) Open.push_back(std::move(C));
  }
  for (auto& C : Open) {
    TConnection& Ref = *C;
    asio::post(Ref.Executor(), [C = std::move(C)] { C->OnServerStop(); });
  }
  StopDeadline = TClock::now() + Settings.ShutdownGrace;
  AwaitConnections();
}

void TServerCore::AwaitConnections() {
  {
    std::lock_guard Lock(ConnectionsLock);
    // With no connection left the context runs out of work by itself.
    if (Connections.empty()) return;
  }
  if (TClock::now() >= StopDeadline) {
    Io.stop();
    return;
  }
  StopTimer->expires_after(std::chrono::milliseconds(10));
  StopTimer->async_wait([this](const boost::system::error_code&) { AwaitConnections(); });
}

}  // namespace tapkit::server
