// The server's life: the listening socket, the loops and their threads,
// the signals that stop it, and the stop.
#include "Core.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace tapkit::server {

namespace {

// Each connection holds a descriptor; the usual soft limit of 1024 would
// cap the server far below what the system allows it.
void RaiseFileLimit() {
  rlimit Limit{};
  // An unreadable limit, or one already at its ceiling, stays as it is. With a soft limit of 1024
  // and a hard one of 4096, the soft one becomes 4096, which needs no privilege.
  if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur >= Limit.rlim_max) return;
  Limit.rlim_cur = Limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &Limit);
}

// The eventfd of the server that takes the signals (one Run at a time does).
std::atomic<int> gSignalFd{-1};

// It may interrupt any thread at any instruction, so it takes no lock and allocates nothing: it
// loads an atomic and writes to an eventfd. The stop itself is left to the loop that watches that
// descriptor.
extern "C" void OnStopSignal(int) {
  // The interrupted code may be about to look at errno after a failed call of its own, and the
  // write below can change it.
  int Saved = errno;
  if (int Fd = gSignalFd.load(); Fd >= 0) {
    // An eventfd takes writes of eight bytes, hence the type.
    uint64_t One = 1;
    [[maybe_unused]] ssize_t N = ::write(Fd, &One, sizeof One);
  }
  errno = Saved;
}

// Binds and listens on Host:Port; returns the socket.
int Listen(const std::string& Host, unsigned short Port) {
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* Found = nullptr;
  std::string Service = std::to_string(Port);
  // An IPv6 address may come in brackets, which getaddrinfo does not take: "[::1]" becomes "::1".
  std::string Name = Host.size() > 2 && Host.front() == '[' && Host.back() == ']' ? Host.substr(1, Host.size() - 2) : Host;
  if (int Ec = ::getaddrinfo(Name.c_str(), Service.c_str(), &Hints, &Found); Ec != 0 || !Found)
    throw Exception("cannot resolve host " + Host);
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> Hold(Found, ::freeaddrinfo);
  auto Fail = [&](const char* What, int Fd) {
    // Taken first, since close and the building of the message can change errno. Every path
    // through here throws, so the callers below need no return.
    int Err = errno;
    if (Fd >= 0) ::close(Fd);
    if (Err == EADDRINUSE)
      throw EAddressInUse("port " + std::to_string(Port) + " on " + Host +
                          " is in use by another program: stop that one, or choose another port with --port N"
                          " (--port 0 picks a free one)");
    throw Exception("cannot listen on " + Host + ":" + std::to_string(Port) + ": " + What + ": " + std::strerror(Err));
  };
  int Fd = ::socket(Found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Fd < 0) Fail("open", -1);
  int One = 1;
  ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  // Only the first address found is tried, even when the name resolves to several.
  if (::bind(Fd, Found->ai_addr, Found->ai_addrlen) != 0) Fail("bind", Fd);
  if (::listen(Fd, SOMAXCONN) != 0) Fail("listen", Fd);
  return Fd;
}

// Asks the socket itself, since with port 0 the system has picked the number. Gives 0 when the
// socket cannot be asked.
unsigned short PortOf(int Fd) {
  sockaddr_storage A{};
  socklen_t Size = sizeof A;
  if (::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Size) != 0) return 0;
  if (A.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&A)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&A)->sin_port);
}

}  // namespace

TServerCore::TServerCore(const TIWServerSettings& ASettings, TIWApplication::TFormFactory AFactory)
    : Settings(ASettings), Factory(std::move(AFactory)) {
  RaiseFileLimit();
  if (!Settings.Instance.empty() && !TIWServer::IsInstanceName(Settings.Instance))
    throw Exception("instance name must be up to 32 letters, digits, '-' or '_': \"" + Settings.Instance + "\"");
  if (!Settings.StaticFolder.empty()) {
    std::error_code Ec;
    StaticRoot = fs::canonical(Settings.StaticFolder, Ec);
    if (Ec || !fs::is_directory(StaticRoot, Ec))
      throw Exception("static folder not found: " + Settings.StaticFolder);
  }
  ListenFd = Listen(Settings.Host, Settings.Port);
  BoundPort = PortOf(ListenFd);
  try {
    WatchEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    WatchWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (WatchEpoll < 0 || WatchWakeFd < 0) throw Exception("cannot set up the server's watch");
    auto Watch = [this](int Fd) {
      // The event carries no data, so a wake-up does not tell which descriptor caused it. Being
      // edge-triggered, a descriptor left unread does not wake the watch again and again.
      epoll_event E{};
      E.events = EPOLLIN | EPOLLET;
      if (::epoll_ctl(WatchEpoll, EPOLL_CTL_ADD, Fd, &E) != 0) throw Exception("cannot set up the server's watch");
    };
    Watch(WatchWakeFd);
    // A setting of 0 or less still gives one loop: Begin uses Loops[0] and NextLoop divides by
    // their number.
    for (size_t I = 0; I < static_cast<size_t>(std::max(1, Settings.Threads)); ++I) {
      Loops.push_back(std::make_unique<TLoop>(*this, I));
      Watch(Loops.back()->Timer());
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so what was opened is released here; -1
    // marks a descriptor never opened.
    Loops.clear();
    for (int Fd : {WatchEpoll, WatchWakeFd, ListenFd})
      if (Fd >= 0) ::close(Fd);
    throw;
  }
}

// The threads must have ended before the loops, the sessions and the descriptors they use go.
// RequestStop does nothing if the stop was already asked for.
TServerCore::~TServerCore() {
  RequestStop();
  Join();
  if (SignalFd >= 0) {
    int Fd = SignalFd;
    // Withdraws the descriptor only if it is still this server's. A failed exchange overwrites its
    // first argument, hence the copy.
    gSignalFd.compare_exchange_strong(Fd, -1);
    for (int I = 0; I < 2 && FOldActions; ++I) ::sigaction(I ? SIGTERM : SIGINT, &FOldActions[I], nullptr);
    ::close(SignalFd);
  }
  // Connections still held by a handler when the grace ran out go here,
  // while the sessions they point to are alive.
  Loops.clear();
  EndSessions();
  ::close(WatchWakeFd);
  ::close(WatchEpoll);
  ::close(ListenFd);
}

void TServerCore::Begin(bool HandleSignals, size_t FirstThread) {
  if (HandleSignals) {
    SignalFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (SignalFd >= 0) {
      Loops[0]->WatchSignals(SignalFd);
      // Published before the handlers are installed, so that the first signal already finds a
      // descriptor that loop 0 watches.
      gSignalFd.store(SignalFd);
      FOldActions = std::make_unique<struct sigaction[]>(2);
      struct sigaction Action {};
      Action.sa_handler = OnStopSignal;
      sigemptyset(&Action.sa_mask);
      Action.sa_flags = SA_RESTART;
      ::sigaction(SIGINT, &Action, &FOldActions[0]);
      ::sigaction(SIGTERM, &Action, &FOldActions[1]);
    }
  }
  Watcher = std::thread([this] { Watch(); });
  std::lock_guard Lock(PoolLock);
  // With FirstThread 1 and a single loop, no thread starts here: the caller serves loop 0.
  for (size_t I = FirstThread; I < Loops.size(); ++I) StartThread(Loops[I].get());
}

void TServerCore::RequestStop() {
  // Only the first call gets past this. The flag is up before the tasks are posted, so a loop that
  // comes to its Stop task finds it set.
  if (Stopping.exchange(true)) return;
  StopDeadline = NowTicks() + std::chrono::nanoseconds(Settings.ShutdownGrace).count();
  // New clients are refused at once; the loops let go of the socket.
  ::shutdown(ListenFd, SHUT_RDWR);
  for (auto& L : Loops) L->Post({TTask::TKind::Stop, -1, nullptr, nullptr});
}

bool TServerCore::ShedIdle(TLoop& From) {
  // The calling loop's own connection can be closed at once, which frees a descriptor before this
  // returns.
  if (From.ShedOldestIdle()) return true;
  for (auto& L : Loops)
    if (L.get() != &From && L->IdleCount.load() > 0) {
      // Another loop's connections are touched on its own thread only, so it is just asked: true
      // here means a descriptor should come free soon, not that one has.
      L->Post({TTask::TKind::ShedIdle, -1, nullptr, nullptr});
      return true;
    }
  return false;
}

}  // namespace tapkit::server
