// Beast speaks std::string_view here, as the rest of the library does.
#define BOOST_BEAST_USE_STD_STRING_VIEW

#include "Server.h"

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "HttpUtil.h"

namespace tapkit {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using httputil::TSessionKey;

namespace {

using TClock = std::chrono::steady_clock;
using TStrand = asio::strand<asio::io_context::executor_type>;
// A concrete executor type spares every operation the type-erased one's cost.
using TSocket = tcp::socket::rebind_executor<TStrand>::other;
using TTimer = asio::basic_waitable_timer<TClock, asio::wait_traits<TClock>, TStrand>;

constexpr std::string_view CookieName = "tapkit_session";
constexpr std::string_view TextPlain = "text/plain; charset=utf-8";
constexpr std::string_view SessionExpired = "session expired; reload the page";
constexpr std::string_view Continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
// A connection keeps bigger request storage only until the next request.
constexpr size_t KeptCapacity = 64 * 1024;

int64_t NowTicks() { return TClock::now().time_since_epoch().count(); }

// Memory for the asynchronous operations of one connection. They follow
// one another (with a few nested inside), so a handful of blocks serves
// every request; anything bigger or beyond them comes from the heap.
class THandlerMemory {
 public:
  void* Allocate(size_t Size) {
    if (Size <= BlockSize)
      for (auto& B : FBlocks) {
        bool Free = false;
        if (B.InUse.compare_exchange_strong(Free, true, std::memory_order_acquire)) return B.Bytes;
      }
    return ::operator new(Size);
  }
  void Deallocate(void* P) {
    for (auto& B : FBlocks)
      if (P == B.Bytes) {
        B.InUse.store(false, std::memory_order_release);
        return;
      }
    ::operator delete(P);
  }

 private:
  static constexpr size_t BlockSize = 640;
  struct TBlock {
    alignas(std::max_align_t) unsigned char Bytes[BlockSize];
    std::atomic<bool> InUse{false};
  };
  std::array<TBlock, 4> FBlocks;
};

template <class T>
class THandlerAllocator {
 public:
  using value_type = T;
  explicit THandlerAllocator(THandlerMemory& Memory) noexcept : FMemory(&Memory) {}
  template <class U>
  THandlerAllocator(const THandlerAllocator<U>& Other) noexcept : FMemory(Other.FMemory) {}
  T* allocate(size_t N) { return static_cast<T*>(FMemory->Allocate(sizeof(T) * N)); }
  void deallocate(T* P, size_t) noexcept { FMemory->Deallocate(P); }
  friend bool operator==(const THandlerAllocator& A, const THandlerAllocator& B) noexcept {
    return A.FMemory == B.FMemory;
  }
  friend bool operator!=(const THandlerAllocator& A, const THandlerAllocator& B) noexcept { return !(A == B); }

 private:
  template <class>
  friend class THandlerAllocator;
  THandlerMemory* FMemory;
};

// A completion handler that allocates its operations from a connection's memory.
template <class Owner, class F>
class TBoundHandler {
 public:
  using allocator_type = THandlerAllocator<void>;
  TBoundHandler(std::shared_ptr<Owner> Self, F Fn) : FSelf(std::move(Self)), FFn(std::move(Fn)) {}
  allocator_type get_allocator() const noexcept { return allocator_type(FSelf->HandlerMemory()); }
  template <class... Args>
  void operator()(Args&&... A) {
    FFn(*FSelf, std::forward<Args>(A)...);
  }

 private:
  std::shared_ptr<Owner> FSelf;
  F FFn;
};

// Header fields of one message, bump-allocated from a block that is reset
// once the message is done with; a default-made allocator uses the heap.
class TArena {
 public:
  void* Allocate(size_t Size) {
    size_t At = (FUsed + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (At + Size > sizeof FBlock) return ::operator new(Size);
    FUsed = At + Size;
    return FBlock + At;
  }
  void Deallocate(void* P) {
    auto* B = static_cast<unsigned char*>(P);
    if (B < FBlock || B >= FBlock + sizeof FBlock) ::operator delete(P);
  }
  // Only when nothing allocated here is in use any more.
  void Reset() { FUsed = 0; }

 private:
  alignas(std::max_align_t) unsigned char FBlock[3072];
  size_t FUsed = 0;
};

template <class T>
class TArenaAllocator {
 public:
  using value_type = T;
  TArenaAllocator() noexcept = default;
  explicit TArenaAllocator(TArena& Arena) noexcept : FArena(&Arena) {}
  template <class U>
  TArenaAllocator(const TArenaAllocator<U>& Other) noexcept : FArena(Other.FArena) {}
  T* allocate(size_t N) {
    size_t Size = sizeof(T) * N;
    return static_cast<T*>(FArena ? FArena->Allocate(Size) : ::operator new(Size));
  }
  void deallocate(T* P, size_t) noexcept {
    if (FArena) FArena->Deallocate(P);
    else ::operator delete(P);
  }
  friend bool operator==(const TArenaAllocator& A, const TArenaAllocator& B) noexcept { return A.FArena == B.FArena; }
  friend bool operator!=(const TArenaAllocator& A, const TArenaAllocator& B) noexcept { return !(A == B); }

 private:
  template <class>
  friend class TArenaAllocator;
  TArena* FArena = nullptr;
};

using TFields = bhttp::basic_fields<TArenaAllocator<char>>;
using TRequest = bhttp::request<bhttp::string_body, TFields>;

// An answer other than a file's, written out by hand: the status line, the
// fields in the order they were set, the connection field and a body of up
// to two byte ranges (whoever sets them keeps them alive until it is sent).
// The bytes are those the message serializer wrote, without its cost.
class TAnswer {
 public:
  void Reset(unsigned Version) {
    FVersion = Version;
    FStatus = 200;
    FFields.clear();
    ClearBody();
  }
  void SetStatus(unsigned Status) { FStatus = Status; }
  void SetStatus(bhttp::status Status) { FStatus = static_cast<unsigned>(Status); }
  unsigned Status() const { return FStatus; }
  // Each field at most once per answer; the value is trimmed as stored fields are.
  void Set(bhttp::field Name, std::string_view Value) { Set(bhttp::to_string(Name), Value); }
  void Set(std::string_view Name, std::string_view Value) {
    while (!Value.empty() && (Value.front() == ' ' || Value.front() == '\t')) Value.remove_prefix(1);
    while (!Value.empty() && (Value.back() == ' ' || Value.back() == '\t')) Value.remove_suffix(1);
    if (Value.size() + 2 > UINT16_MAX) throw std::length_error("field value too large");
    FFields.append(Name.data(), Name.size()).append(": ", 2).append(Value.data(), Value.size()).append("\r\n", 2);
  }
  void SetContentLength(std::uint64_t Size) {
    char Digits[24];
    auto End = std::to_chars(Digits, Digits + sizeof Digits, Size).ptr;
    Set(bhttp::field::content_length, std::string_view(Digits, static_cast<size_t>(End - Digits)));
  }
  void SetBody(std::string_view A, std::string_view B = {}) {
    FParts[1] = asio::const_buffer(A.data(), A.size());
    FParts[2] = asio::const_buffer(B.data(), B.size());
  }
  void ClearBody() { FParts[1] = FParts[2] = asio::const_buffer(); }
  size_t BodySize() const { return FParts[1].size() + FParts[2].size(); }

  // The head, up to the blank line, goes to Out, which must stay alive
  // until the buffers returned are sent.
  const std::array<asio::const_buffer, 3>& Finish(std::string& Out, bool KeepAlive) {
    const char Line[13] = {'H', 'T', 'T', 'P', '/', static_cast<char>('0' + FVersion / 10), '.',
                           static_cast<char>('0' + FVersion % 10), ' ', static_cast<char>('0' + FStatus / 100),
                           static_cast<char>('0' + FStatus / 10 % 10), static_cast<char>('0' + FStatus % 10), ' '};
    std::string_view Reason = bhttp::obsolete_reason(static_cast<bhttp::status>(FStatus));
    Out.clear();
    Out.append(Line, sizeof Line).append(Reason.data(), Reason.size()).append("\r\n", 2).append(FFields);
    // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 closes it.
    if (FVersion >= 11 && !KeepAlive) Out.append("Connection: close\r\n");
    if (FVersion < 11 && KeepAlive) Out.append("Connection: keep-alive\r\n");
    Out.append("\r\n", 2);
    FParts[0] = asio::const_buffer(Out.data(), Out.size());
    return FParts;
  }

 private:
  unsigned FVersion = 11;
  unsigned FStatus = 200;
  std::string FFields;
  std::array<asio::const_buffer, 3> FParts;  // the head, then the body
};

struct TSession {
  TSession(asio::io_context& Io, TSessionKey AKey, const TIWApplication::TFormFactory& Factory)
      : Strand(asio::make_strand(Io)),
        Key(AKey),
        Id(AKey.ToString()),
        Token(TSessionKey::Random().ToString()),
        App(std::make_unique<TIWApplication>(Id, Token)) {
    App->SetFormFactory(Factory);
    LastUsed = NowTicks();
  }

  // Runs the session's requests one at a time, and its end after them.
  TStrand Strand;
  const TSessionKey Key;
  const std::string Id;
  const std::string Token;
  // Used and reset on Strand only, or once the server's threads have ended.
  std::unique_ptr<TIWApplication> App;
  // Requests that hold the session; it does not expire while there are any.
  std::atomic<int> Pending{0};
  std::atomic<int64_t> LastUsed{0};
  // Under the table's lock: provisional sessions are listed oldest first
  // until their page comes back with a second request.
  bool Established = false;
  std::list<TSessionKey>::iterator Provisional;
};

class TConnection;

// What one Start or Run serves with: the I/O context and everything on it.
class TServerCore {
 public:
  TServerCore(const TIWServerSettings& Settings, TIWApplication::TFormFactory Factory);
  ~TServerCore();

  void Begin(bool HandleSignals);
  void RunThread();
  // Safe from any thread.
  void RequestStop();
  // Once no thread runs the I/O context any more.
  void EndSessions();
  size_t SessionCount() const;

  // A session for the request: the first live one of the cookie's keys
  // (which it establishes), or (with Create) a new, provisional one. Null
  // when there is none and none may be made. The caller owes a Release.
  std::shared_ptr<TSession> AcquireSession(std::span<const TSessionKey> Keys, bool Create, bool& Created);
  void Release(TSession& Session);
  // Whether one of the keys names a live session, which it establishes
  // when Establish says so.
  bool FindSession(std::span<const TSessionKey> Keys, bool Establish);

  void Register(const std::shared_ptr<TConnection>& Connection);
  void Unregister(std::list<std::weak_ptr<TConnection>>::iterator Registration);

  const TIWServerSettings Settings;
  const TIWApplication::TFormFactory Factory;
  fs::path StaticRoot;
  std::unique_ptr<asio::io_context> IoStorage;
  asio::io_context& Io;
  std::atomic<bool> Stopping{false};
  std::vector<std::thread> Threads;
  bool RunMode = false;
  unsigned short BoundPort = 0;

 private:
  void Accept();
  void ArmSweeper();
  void Sweep();
  void Shutdown();
  void AwaitConnections();
  using TSessionMap = std::unordered_map<TSessionKey, std::shared_ptr<TSession>, httputil::TSessionKeyHash>;
  bool IsIdle(const TSession& Session, int64_t Now) const;
  void Retire(std::shared_ptr<TSession> Session);
  // These three under SessionsLock.
  TSessionMap::iterator LiveSession(std::span<const TSessionKey> Keys, bool Establish, int64_t Now);
  TSessionMap::iterator EndSession(TSessionMap::iterator It);
  bool MakeRoom();
  bool ShedIdleConnection();

  // Members that live on Io, reset before it in the destructor.
  std::optional<TStrand> Strand;  // the acceptor, the timers and the signals
  std::optional<tcp::acceptor> Acceptor;
  std::optional<asio::steady_timer> Sweeper, RetryTimer, StopTimer;
  std::optional<asio::signal_set> Signals;
  bool ShutdownStarted = false;
  TClock::time_point StopDeadline;

  mutable std::mutex SessionsLock;
  TSessionMap Sessions;
  std::list<TSessionKey> Provisional;  // oldest first

  std::mutex ConnectionsLock;
  std::list<std::weak_ptr<TConnection>> Connections;
};

class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(TServerCore& Server, TSocket&& Socket)
      : FServer(Server), FSocket(std::move(Socket)), FTimer(FSocket.get_executor()) {}
  ~TConnection() { FServer.Unregister(Registration); }

  TStrand Executor() { return FSocket.get_executor(); }
  THandlerMemory& HandlerMemory() { return FHandlerMemory; }
  void Begin() { ReadRequest(); }
  void OnServerStop();
  // Closes the connection if it still waits for a request after an answer.
  void ShedIfIdle();

  std::list<std::weak_ptr<TConnection>>::iterator Registration;
  // Since when a kept-alive connection waits for its next request; 0 while
  // it does not.
  std::atomic<int64_t> IdleSince{0};

 private:
  enum class TState { Reading, Busy, Writing, Lingering, Closed };

  TRequest& Request() { return FParser->get(); }
  template <class F>
  TBoundHandler<TConnection, F> Bind(F Fn) {
    return {shared_from_this(), std::move(Fn)};
  }

  void ReadRequest();
  void ReadBody() { Parse(true); }
  void Parse(bool WholeMessage);
  void OnRead(bool WholeMessage, beast::error_code Ec, size_t Bytes);
  void OnParsed(bool WholeMessage, beast::error_code Ec) { WholeMessage ? OnBody(Ec) : OnHeader(Ec); }
  void OnHeader(beast::error_code Ec);
  bool SkipBlankLines();
  unsigned FramingError(std::string_view& Text);
  bool WorthItsBody();
  bool IsFormContent();
  void OnBody(beast::error_code Ec);
  void OnReadError(beast::error_code Ec);
  void Handle();
  void HandlePage();
  void SetPage(TIWApplication& App);
  void HandlePost(bool CallBack);
  void HandleInternal(const TIWServerInternalFiles::TFile& File);
  void HandleStatic(std::string_view Path);

  template <class Work>
  void RunInSession(std::shared_ptr<TSession> Session, Work W);
  void PrepareApplication(TIWApplication& App);
  void SetResult(TRequestResult& Result, bool CallBack);

  void ResetResponse();
  void SetText(unsigned Status, std::string_view Text);
  void SetOwnText(unsigned Status, std::string&& Text);
  void SendText(unsigned Status, std::string_view Text) {
    SetText(Status, Text);
    Write();
  }
  void SendError(unsigned Status, std::string_view Text) {
    FClose = true;
    ResetResponse();
    SendText(Status, Text);
  }
  void FinishBody();

  void Write();
  void OnWrite(beast::error_code Ec);
  void Linger();
  void Drain();
  void Close();
  void SetDeadline(std::chrono::milliseconds Within);
  void ClearDeadline() { FDeadline = TClock::time_point::max(); }
  void OnTimer();

  // The keys of every session cookie of the request that has the form of one.
  std::span<const TSessionKey> CookieKeys();

  TServerCore& FServer;
  THandlerMemory FHandlerMemory;
  TArena FRequestArena;
  TSocket FSocket;
  // One timer per connection, moved only when a deadline comes closer than
  // it: most requests just set FDeadline.
  TTimer FTimer;
  TClock::time_point FDeadline = TClock::time_point::max();
  bool FTimerRunning = false;
  beast::flat_buffer FBuffer;
  std::optional<bhttp::request_parser<bhttp::string_body, TArenaAllocator<char>>> FParser;
  std::string FRequestBody;  // handed to each parser for its capacity
  TAnswer FAnswer;
  std::optional<bhttp::response<bhttp::file_body>> FFileResponse;
  std::string FHead, FText, FScratch, FAnswerHead;
  std::string FSetCookie;
  TFormFields FFields;
  std::array<TSessionKey, 4> FKeys;
  TState FState = TState::Reading;
  size_t FHeaderBytes = 0;  // of the request being read, counted across reads
  bool FClose = false;
  bool FHeadOnly = false;
  bool FSecure = false;
  size_t FDrained = 0;
};

// ---------------------------------------------------------------------------
// TServerCore

// Each connection holds a descriptor; the usual soft limit of 1024 would
// cap the server far below what the system allows it.
void RaiseFileLimit() {
  rlimit Limit{};
  if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur >= Limit.rlim_max) return;
  Limit.rlim_cur = Limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &Limit);
}

TServerCore::TServerCore(const TIWServerSettings& ASettings, TIWApplication::TFormFactory AFactory)
    : Settings(ASettings),
      Factory(std::move(AFactory)),
      IoStorage(std::make_unique<asio::io_context>(std::max(1, ASettings.Threads))),
      Io(*IoStorage) {
  RaiseFileLimit();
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

bool TServerCore::IsIdle(const TSession& Session, int64_t Now) const {
  auto Idle = TClock::duration(Now - Session.LastUsed.load());
  return Session.Pending.load() == 0 &&
         Idle >= (Session.Established ? Settings.SessionTimeout : Settings.ProvisionalTimeout);
}

void TServerCore::Retire(std::shared_ptr<TSession> Session) {
  // The application ends on the session's strand, after any request of it.
  TSession& S = *Session;
  asio::post(S.Strand, [Session = std::move(Session)] { Session->App.reset(); });
}

TServerCore::TSessionMap::iterator TServerCore::EndSession(TSessionMap::iterator It) {
  if (!It->second->Established) Provisional.erase(It->second->Provisional);
  Retire(std::move(It->second));
  return Sessions.erase(It);
}

void TServerCore::Sweep() {
  int64_t Now = NowTicks();
  std::lock_guard Lock(SessionsLock);
  for (auto It = Sessions.begin(); It != Sessions.end();) {
    if (IsIdle(*It->second, Now))
      It = EndSession(It);
    else
      ++It;
  }
}

TServerCore::TSessionMap::iterator TServerCore::LiveSession(std::span<const TSessionKey> Keys, bool Establish,
                                                            int64_t Now) {
  for (const TSessionKey& Key : Keys) {
    auto It = Sessions.find(Key);
    if (It == Sessions.end()) continue;
    TSession& S = *It->second;
    if (IsIdle(S, Now)) {
      EndSession(It);
      continue;
    }
    if (Establish && !S.Established) {
      S.Established = true;
      Provisional.erase(S.Provisional);
    }
    return It;
  }
  return Sessions.end();
}

bool TServerCore::MakeRoom() {
  if (Sessions.size() < Settings.MaxSessions) return true;
  // The oldest provisional session that no request holds gives way; a
  // short look suffices, as only pages in the making are held.
  int Looked = 0;
  for (auto At = Provisional.begin(); At != Provisional.end() && Looked < 64; ++At, ++Looked) {
    auto It = Sessions.find(*At);
    if (It->second->Pending.load() != 0) continue;
    EndSession(It);
    return true;
  }
  return false;
}

std::shared_ptr<TSession> TServerCore::AcquireSession(std::span<const TSessionKey> Keys, bool Create,
                                                      bool& Created) {
  Created = false;
  {
    std::lock_guard Lock(SessionsLock);
    int64_t Now = NowTicks();
    if (auto It = LiveSession(Keys, true, Now); It != Sessions.end()) {
      ++It->second->Pending;
      It->second->LastUsed = Now;
      return It->second;
    }
    if (!Create || !MakeRoom()) return nullptr;
  }
  // Made outside the lock: the random source and the application take a while.
  auto Fresh = std::make_shared<TSession>(Io, TSessionKey::Random(), Factory);
  Fresh->Pending = 1;
  std::lock_guard Lock(SessionsLock);
  if (!MakeRoom() || !Sessions.emplace(Fresh->Key, Fresh).second) return nullptr;
  Fresh->Provisional = Provisional.insert(Provisional.end(), Fresh->Key);
  Created = true;
  return Fresh;
}

bool TServerCore::FindSession(std::span<const TSessionKey> Keys, bool Establish) {
  if (Keys.empty()) return false;
  std::lock_guard Lock(SessionsLock);
  return LiveSession(Keys, Establish, NowTicks()) != Sessions.end();
}

void TServerCore::Release(TSession& Session) {
  Session.LastUsed = NowTicks();
  --Session.Pending;
}

size_t TServerCore::SessionCount() const {
  std::lock_guard Lock(SessionsLock);
  return Sessions.size();
}

void TServerCore::EndSessions() {
  decltype(Sessions) Ended;
  {
    std::lock_guard Lock(SessionsLock);
    Ended.swap(Sessions);
    Provisional.clear();
  }
  for (auto& [Key, Session] : Ended) Session->App.reset();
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

// ---------------------------------------------------------------------------
// TConnection

void TConnection::OnServerStop() {
  // A connection waiting for a request is closed at once; one serving a
  // request closes after its answer.
  if (FState == TState::Reading || FState == TState::Lingering) Close();
}

void TConnection::ShedIfIdle() {
  if (FState == TState::Reading && FBuffer.size() == 0 && FParser && !FParser->got_some()) Close();
}

void TConnection::ReadRequest() {
  if (FServer.Stopping) return Close();
  if (FState == TState::Writing && FBuffer.size() == 0) IdleSince = NowTicks();
  FState = TState::Reading;
  FClose = false;
  FHeaderBytes = 0;
  if (FRequestBody.capacity() > KeptCapacity) std::string().swap(FRequestBody);
  if (FBuffer.size() == 0 && FBuffer.capacity() > KeptCapacity) FBuffer.shrink_to_fit();
  FRequestBody.clear();
  FParser.reset();
  FRequestArena.Reset();
  FParser.emplace(std::piecewise_construct, std::make_tuple(std::move(FRequestBody)),
                  std::make_tuple(TArenaAllocator<char>(FRequestArena)));
  FParser->header_limit(static_cast<std::uint32_t>(std::min<size_t>(FServer.Settings.MaxHeaderBytes, UINT32_MAX)));
  FParser->body_limit(FServer.Settings.MaxBodyBytes);
  // It covers the body as well.
  SetDeadline(FServer.Settings.ReadTimeout);
  Parse(false);
}

// Reads until the header is parsed (or, with WholeMessage, the message),
// parsing first what the buffer holds already, the way the library's
// composed read does; but the handler is called on the spot, not posted.
void TConnection::Parse(bool WholeMessage) {
  // Past the header nothing needs inspecting between the parser's steps.
  FParser->eager(WholeMessage);
  for (;;) {
    if (WholeMessage ? FParser->is_done() : FParser->is_header_done()) return OnParsed(WholeMessage, {});
    if (!FParser->got_some() && !SkipBlankLines()) break;
    if (FBuffer.size() == 0) break;
    beast::error_code Ec;
    size_t Used = FParser->put(FBuffer.data(), Ec);
    FBuffer.consume(Used);
    if (!WholeMessage) FHeaderBytes += Used;
    if (Ec == bhttp::error::need_more || (!Ec && Used == 0)) break;
    if (Ec) return OnParsed(WholeMessage, Ec);
  }
  // The parser's own limit holds within one call only: lines it has taken
  // already (empty fields above all) would otherwise never count.
  if (!WholeMessage && FHeaderBytes + FBuffer.size() > FServer.Settings.MaxHeaderBytes)
    return OnParsed(false, bhttp::error::header_limit);
  size_t Size = beast::read_size(FBuffer, 65536);
  if (Size == 0) return OnParsed(WholeMessage, bhttp::error::buffer_overflow);
  FSocket.async_read_some(FBuffer.prepare(Size), Bind([WholeMessage](TConnection& C, beast::error_code Ec, size_t N) {
    C.OnRead(WholeMessage, Ec, N);
  }));
}

void TConnection::OnRead(bool WholeMessage, beast::error_code Ec, size_t Bytes) {
  FBuffer.commit(Bytes);
  if (Bytes) IdleSince = 0;
  if (Ec == asio::error::eof) {
    // A message that ends with the connection is complete (or partial).
    if (FParser->got_some()) {
      Ec = {};
      FParser->put_eof(Ec);
      return OnParsed(WholeMessage, Ec);
    }
    Ec = bhttp::error::end_of_stream;
  }
  if (Ec) return OnParsed(WholeMessage, Ec);
  Parse(WholeMessage);
}

// Empty lines before a request line are left over from a client's earlier
// message; they are skipped (and count against the header limit). False
// while a lone carriage return may still be the start of one.
bool TConnection::SkipBlankLines() {
  const char* P = static_cast<const char*>(FBuffer.data().data());
  size_t Size = FBuffer.size(), Skip = 0;
  for (;;) {
    if (Skip < Size && P[Skip] == '\n') {
      ++Skip;
    } else if (Skip + 1 < Size && P[Skip] == '\r' && P[Skip + 1] == '\n') {
      Skip += 2;
    } else {
      break;
    }
  }
  FBuffer.consume(Skip);
  FHeaderBytes += Skip;
  return !(FBuffer.size() == 1 && *static_cast<const char*>(FBuffer.data().data()) == '\r');
}

// What the header says about the message's length that could make it read
// differently here and in a proxy before us; 0 when nothing.
unsigned TConnection::FramingError(std::string_view& Text) {
  auto& Req = Request();
  if (Req.version() >= 11 && Req.count(bhttp::field::host) != 1) {
    Text = "expected one Host field";
    return 400;
  }
  auto Codings = Req.equal_range(bhttp::field::transfer_encoding);
  if (Codings.first == Codings.second) return 0;
  Text = "bad Transfer-Encoding";
  if (Req.version() < 11 || Req.count(bhttp::field::content_length) != 0) return 400;
  // Only a final "chunked", applied once, frames the body; other codings we
  // could not undo.
  int Chunked = 0, Others = 0;
  bool LastChunked = false;
  for (auto It = Codings.first; It != Codings.second; ++It) {
    std::string_view List = It->value();
    while (!List.empty()) {
      size_t Comma = List.find(',');
      std::string_view Coding = List.substr(0, Comma);
      List = Comma == std::string_view::npos ? std::string_view() : List.substr(Comma + 1);
      while (!Coding.empty() && (Coding.front() == ' ' || Coding.front() == '\t')) Coding.remove_prefix(1);
      while (!Coding.empty() && (Coding.back() == ' ' || Coding.back() == '\t')) Coding.remove_suffix(1);
      if (Coding.empty()) continue;
      LastChunked = beast::iequals(Coding, "chunked");
      (LastChunked ? Chunked : Others)++;
    }
  }
  if (!LastChunked || Chunked != 1) return 400;
  if (Others) {
    Text = "transfer coding not implemented";
    return 501;
  }
  return 0;
}

bool TConnection::IsFormContent() {
  std::string_view Type = Request()[bhttp::field::content_type];
  Type = Type.substr(0, Type.find(';'));
  while (!Type.empty() && Type.back() == ' ') Type.remove_suffix(1);
  return beast::iequals(Type, "application/x-www-form-urlencoded");
}

// Whether the body of a request that waits for "100 Continue" could be
// used: a post of form data to a session we have. The token travels in the
// body, so it is checked once that has come.
bool TConnection::WorthItsBody() {
  auto& Req = Request();
  std::string_view Path = Req.target().substr(0, Req.target().find('?'));
  return Req.method() == bhttp::verb::post &&
         (Path == TIWApplication::SubmitURL || Path == TIWApplication::CallBackURL) && IsFormContent() &&
         FServer.FindSession(CookieKeys(), false);
}

void TConnection::OnHeader(beast::error_code Ec) {
  if (Ec) return OnReadError(Ec);
  std::string_view Text;
  if (unsigned Status = FramingError(Text)) return SendError(Status, Text);
  if (FParser->is_done()) return Handle();
  if (beast::iequals(Request()[bhttp::field::expect], "100-continue")) {
    // Answered without the body, which is then not read but drained.
    if (!WorthItsBody()) {
      FClose = true;
      return Handle();
    }
    asio::async_write(FSocket, asio::buffer(Continue100.data(), Continue100.size()),
                      Bind([](TConnection& C, beast::error_code E, size_t) {
                        if (E) return C.Close();
                        C.ReadBody();
                      }));
    return;
  }
  ReadBody();
}

void TConnection::OnBody(beast::error_code Ec) {
  if (Ec) return OnReadError(Ec);
  Handle();
}

void TConnection::OnReadError(beast::error_code Ec) {
  if (FState == TState::Closed) return;
  if (Ec == bhttp::error::body_limit) return SendError(413, "request body too large");
  if (Ec == bhttp::error::header_limit) return SendError(431, "request header fields too large");
  static const auto& HttpCategory = bhttp::make_error_code(bhttp::error::bad_method).category();
  if (Ec.category() == HttpCategory && Ec != bhttp::error::end_of_stream && Ec != bhttp::error::partial_message)
    return SendError(400, "malformed request");
  // End of stream, time-out, reset: nobody to answer.
  Close();
}

std::span<const TSessionKey> TConnection::CookieKeys() {
  auto& Req = Request();
  size_t Count = 0;
  for (auto It = Req.find(bhttp::field::cookie); It != Req.end() && It->name() == bhttp::field::cookie; ++It) {
    // Other sites of the same host may set a cookie of the same name for a
    // path of their own; each one is tried.
    httputil::ForEachCookieValue(It->value(), CookieName, [&](std::string_view Value) {
      if (TSessionKey::Parse(Value, FKeys[Count])) ++Count;
      return Count < FKeys.size();
    });
    if (Count == FKeys.size()) break;
  }
  return std::span<const TSessionKey>(FKeys.data(), Count);
}

void TConnection::Handle() {
  FState = TState::Busy;
  ClearDeadline();
  auto& Req = Request();
  FClose = FClose || !Req.keep_alive() || FServer.Stopping;
  FHeadOnly = false;
  FSetCookie.clear();
  ResetResponse();
  FSecure = false;
  if (FServer.Settings.TrustForwardedProto) {
    std::string_view Proto = Req["X-Forwarded-Proto"];
    Proto = Proto.substr(0, Proto.find(','));
    while (!Proto.empty() && Proto.back() == ' ') Proto.remove_suffix(1);
    while (!Proto.empty() && Proto.front() == ' ') Proto.remove_prefix(1);
    FSecure = beast::iequals(Proto, "https");
  }

  std::string_view Target = Req.target();
  if (Target.empty() || Target.front() != '/') return SendError(400, "bad request target");
  std::string_view Path = Target.substr(0, Target.find('?'));
  auto Method = Req.method();

  if (Path == TIWApplication::SubmitURL || Path == TIWApplication::CallBackURL) {
    if (Method != bhttp::verb::post) {
      FAnswer.Set(bhttp::field::allow, "POST");
      return SendText(405, "method not allowed");
    }
    return HandlePost(Path == TIWApplication::CallBackURL);
  }
  if (Method != bhttp::verb::get && Method != bhttp::verb::head) {
    FAnswer.Set(bhttp::field::allow, "GET, HEAD");
    return SendText(405, "method not allowed");
  }
  FHeadOnly = Method == bhttp::verb::head;
  if (Path == "/") return HandlePage();
  // The page's scripts and images come back with its cookie, which shows
  // that a browser holds the page.
  FServer.FindSession(CookieKeys(), true);
  if (const auto* File = TIWServerInternalFiles::Find(Path)) return HandleInternal(*File);
  if (!FServer.StaticRoot.empty()) return HandleStatic(Path);
  SendText(404, "not found");
}

void TConnection::PrepareApplication(TIWApplication& App) {
  auto& Req = Request();
  App.Browser().SetUserAgent(Req[bhttp::field::user_agent]);
  App.SetSecure(FSecure);
}

template <class Work>
void TConnection::RunInSession(std::shared_ptr<TSession> Session, Work W) {
  TSession& S = *Session;
  // The connection stays untouched until the work hands it back, so the
  // work may use its request and fill its response from the session's strand.
  asio::dispatch(S.Strand, Bind([Session = std::move(Session), W = std::move(W)](TConnection& C) mutable {
    try {
      W(*Session);
    } catch (const std::exception& E) {
      std::cerr << "tapkit: request failed: " << E.what() << std::endl;
      C.ResetResponse();
      C.SetText(500, "internal error");
    } catch (...) {
      std::cerr << "tapkit: request failed with an unknown exception" << std::endl;
      C.ResetResponse();
      C.SetText(500, "internal error");
    }
    C.FServer.Release(*Session);
    Session.reset();
    asio::dispatch(C.Executor(), C.Bind([](TConnection& Self) { Self.Write(); }));
  }));
}

void TConnection::HandlePage() {
  bool Created = false;
  // HEAD makes no session: the page is rendered for its length and dropped.
  auto Session = FServer.AcquireSession(CookieKeys(), !FHeadOnly, Created);
  if (!Session && FHeadOnly) {
    TIWApplication App(std::string(32, '0'), std::string(32, '0'));
    App.SetFormFactory(FServer.Factory);
    SetPage(App);
    return Write();
  }
  if (!Session) {
    FAnswer.Set(bhttp::field::retry_after, "60");
    return SendText(503, "too many sessions; try again later");
  }
  if (Created) {
    FSetCookie.reserve(CookieName.size() + Session->Id.size() + 48);
    FSetCookie.append(CookieName).append("=").append(Session->Id).append("; Path=/; HttpOnly; SameSite=Lax");
    if (FSecure || FServer.Settings.SecureCookie) FSetCookie.append("; Secure");
  }
  RunInSession(std::move(Session), [this](TSession& S) { SetPage(*S.App); });
}

void TConnection::SetPage(TIWApplication& App) {
  PrepareApplication(App);
  FHead.clear();
  FText.clear();
  App.RenderPage(FHead, FText);
  FAnswer.SetStatus(bhttp::status::ok);
  FAnswer.Set(bhttp::field::content_type, "text/html; charset=utf-8");
  FAnswer.Set(bhttp::field::cache_control, "no-store");
  // A page driven by taps must not be framed by another site.
  FAnswer.Set("X-Content-Type-Options", "nosniff");
  FAnswer.Set("Content-Security-Policy", "frame-ancestors 'self'");
  FAnswer.Set("X-Frame-Options", "SAMEORIGIN");
  FAnswer.SetBody(FHead, FText);
  FinishBody();
}

void TConnection::HandlePost(bool CallBack) {
  if (!IsFormContent()) return SendText(415, "expected application/x-www-form-urlencoded");
  if (!httputil::DecodeForm(Request().body(), FFields)) return SendText(400, "malformed form data");

  bool Created = false;
  auto Session = FServer.AcquireSession(CookieKeys(), false, Created);
  if (!Session) return SendText(409, SessionExpired);
  const std::string* Token = nullptr;
  for (const auto& [Name, Value] : FFields)
    if (Name == formfield::Token) {
      Token = &Value;
      break;
    }
  if (!Token || !httputil::ConstantTimeEquals(*Token, Session->Token)) {
    FServer.Release(*Session);
    return SendText(403, "invalid token");
  }
  RunInSession(std::move(Session), [this, CallBack](TSession& S) {
    TIWApplication& App = *S.App;
    PrepareApplication(App);
    TRequestResult Result = CallBack ? App.ExecuteCallBack(FFields) : App.ExecuteSubmit(FFields);
    SetResult(Result, CallBack);
  });
}

void TConnection::SetResult(TRequestResult& Result, bool CallBack) {
  if (Result.Status < 100 || Result.Status > 599) {
    std::cerr << "tapkit: request failed: status " << Result.Status << std::endl;
    return SetText(500, "internal error");
  }
  if (Result.Status != 200) {
    // A message may echo what was posted (an unknown callback's name): a
    // line of it tells enough.
    constexpr size_t MostShown = 200;
    std::string& Message = Result.Message;
    if (Message.size() > MostShown) {
      size_t Cut = MostShown;
      while (Cut > 0 && (static_cast<unsigned char>(Message[Cut]) & 0xC0) == 0x80) --Cut;
      Message.resize(Cut);
      Message += "...";
    }
    SetOwnText(static_cast<unsigned>(Result.Status), std::move(Message));
  } else if (!CallBack) {
    // The page is fetched again, so that reloading it does not post twice.
    FAnswer.SetStatus(bhttp::status::see_other);
    FAnswer.Set(bhttp::field::location, "/");
    FinishBody();
  } else {
    FText = std::move(Result.Body);
    FAnswer.SetStatus(bhttp::status::ok);
    FAnswer.Set(bhttp::field::content_type,
                  Result.ContentType.empty() ? std::string_view("text/xml; charset=utf-8") : Result.ContentType);
    FAnswer.SetBody(FText);
    FinishBody();
  }
  FAnswer.Set(bhttp::field::cache_control, "no-store");
}

void TConnection::HandleInternal(const TIWServerInternalFiles::TFile& File) {
  FScratch.clear();
  if (File.ETag.empty() || File.ETag.front() != '"') {
    FScratch.append("\"").append(File.ETag).append("\"");
  } else {
    FScratch = File.ETag;
  }
  FAnswer.Set(bhttp::field::etag, FScratch);
  // The client runtime is asked for again with every page (and is mostly
  // not modified): that request, with the cookie, establishes the session.
  FAnswer.Set(bhttp::field::cache_control,
              File.URL == TIWApplication::ClientScriptURL ? "no-cache" : "public, max-age=3600");
  if (!File.ETag.empty() && httputil::ETagMatches(Request()[bhttp::field::if_none_match], FScratch)) {
    FAnswer.SetStatus(bhttp::status::not_modified);
    return Write();
  }
  FAnswer.SetStatus(bhttp::status::ok);
  FAnswer.Set(bhttp::field::content_type, File.ContentType);
  FAnswer.SetBody(File.Data);
  FinishBody();
  Write();
}

void TConnection::HandleStatic(std::string_view Path) {
  fs::path File;
  switch (httputil::ResolveStaticPath(FServer.StaticRoot, Path, File)) {
    case httputil::TStaticLookup::BadRequest:
      return SendText(400, "bad path");
    case httputil::TStaticLookup::NotFound:
      return SendText(404, "not found");
    case httputil::TStaticLookup::Found:
      break;
  }
  std::error_code Ec;
  auto Size = fs::file_size(File, Ec);
  auto Time = fs::last_write_time(File, Ec);
  if (Ec) return SendText(404, "not found");

  char Tag[64];
  int N = std::snprintf(Tag, sizeof Tag, "\"%llx-%llx\"", static_cast<unsigned long long>(Size),
                        static_cast<unsigned long long>(Time.time_since_epoch().count()));
  std::string_view ETag(Tag, static_cast<size_t>(N));
  std::string_view Type = httputil::ContentTypeForPath(File);
  if (httputil::ETagMatches(Request()[bhttp::field::if_none_match], ETag)) {
    FAnswer.SetStatus(bhttp::status::not_modified);
    FAnswer.Set(bhttp::field::etag, ETag);
    return Write();
  }
  if (FHeadOnly) {
    FAnswer.SetStatus(bhttp::status::ok);
    FAnswer.Set(bhttp::field::content_type, Type);
    FAnswer.Set(bhttp::field::etag, ETag);
    FAnswer.SetContentLength(Size);
    return Write();
  }
  auto& Response = FFileResponse.emplace();
  beast::error_code OpenEc;
  Response.body().open(File.c_str(), beast::file_mode::scan, OpenEc);
  if (OpenEc) {
    FFileResponse.reset();
    return SendText(404, "not found");
  }
  Response.result(bhttp::status::ok);
  Response.version(Request().version());
  Response.set(bhttp::field::content_type, Type);
  Response.set(bhttp::field::etag, ETag);
  Response.content_length(Response.body().size());
  Write();
}

void TConnection::ResetResponse() {
  FFileResponse.reset();
  FAnswer.Reset(FParser ? Request().version() : 11);
}

void TConnection::SetText(unsigned Status, std::string_view Text) {
  FAnswer.SetStatus(Status);
  FAnswer.Set(bhttp::field::content_type, TextPlain);
  FAnswer.SetBody(Text);
  FinishBody();
}

void TConnection::SetOwnText(unsigned Status, std::string&& Text) {
  FText = std::move(Text);
  SetText(Status, FText);
}

void TConnection::FinishBody() {
  unsigned Status = FAnswer.Status();
  if (Status == 204 || Status == 304 || Status < 200) {
    FAnswer.ClearBody();
    return;
  }
  FAnswer.SetContentLength(FAnswer.BodySize());
  if (FHeadOnly) FAnswer.ClearBody();
}

void TConnection::Write() {
  if (FServer.Stopping) FClose = true;
  FState = TState::Writing;
  SetDeadline(FServer.Settings.ReadTimeout);
  auto Done = Bind([](TConnection& C, beast::error_code Ec, size_t) { C.OnWrite(Ec); });
  if (FFileResponse) {
    FFileResponse->keep_alive(!FClose);
    return bhttp::async_write(FSocket, *FFileResponse, std::move(Done));
  }
  if (!FSetCookie.empty()) FAnswer.Set(bhttp::field::set_cookie, FSetCookie);
  asio::async_write(FSocket, FAnswer.Finish(FAnswerHead, !FClose), std::move(Done));
}

void TConnection::OnWrite(beast::error_code Ec) {
  if (Ec) return Close();
  FSetCookie.clear();
  if (FClose) return Linger();
  FFileResponse.reset();
  FRequestBody = std::move(Request().body());
  ReadRequest();
}

void TConnection::Linger() {
  // Closing with unread bytes would reset the connection and could destroy
  // the answer before the client reads it; take what is still coming first.
  FState = TState::Lingering;
  beast::error_code Ignored;
  FSocket.shutdown(tcp::socket::shutdown_send, Ignored);
  SetDeadline(std::min<std::chrono::milliseconds>(FServer.Settings.ReadTimeout, std::chrono::seconds(1)));
  FDrained = 0;
  Drain();
}

void TConnection::Drain() {
  FSocket.async_read_some(FBuffer.prepare(16 * 1024), Bind([](TConnection& C, beast::error_code Ec, size_t N) {
    C.FDrained += N;
    if (Ec || C.FDrained > C.FServer.Settings.MaxBodyBytes + C.FServer.Settings.MaxHeaderBytes) return C.Close();
    C.Drain();
  }));
}

void TConnection::Close() {
  if (FState == TState::Closed) return;
  FState = TState::Closed;
  IdleSince = 0;
  beast::error_code Ignored;
  FSocket.shutdown(tcp::socket::shutdown_both, Ignored);
  FSocket.close(Ignored);
  FTimer.cancel();
}

void TConnection::SetDeadline(std::chrono::milliseconds Within) {
  FDeadline = TClock::now() + Within;
  if (!FTimerRunning) {
    FTimerRunning = true;
    FTimer.expires_at(FDeadline);
    FTimer.async_wait(Bind([](TConnection& C, const boost::system::error_code&) { C.OnTimer(); }));
  } else if (FTimer.expiry() > FDeadline) {
    // The waiting handler comes back cancelled and waits for the new deadline.
    FTimer.expires_at(FDeadline);
  }
}

void TConnection::OnTimer() {
  // Without a deadline (a request in the works) the next one starts it again.
  if (FState == TState::Closed || FDeadline == TClock::time_point::max()) {
    FTimerRunning = false;
    return;
  }
  if (TClock::now() >= FDeadline) {
    // Too slow: the pending read or write ends with the socket.
    FTimerRunning = false;
    return Close();
  }
  FTimer.expires_at(FDeadline);
  FTimer.async_wait(Bind([](TConnection& C, const boost::system::error_code&) { C.OnTimer(); }));
}

}  // namespace

// ---------------------------------------------------------------------------
// TIWServer

struct TIWServer::TImpl : TServerCore {
  using TServerCore::TServerCore;
};

namespace {

int ParseNumber(std::string_view Option, std::string_view Text, long long Min, long long Max) {
  long long Value = 0;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Ec != std::errc() || End != Text.data() + Text.size() || Value < Min || Value > Max)
    throw Exception(std::string(Option) + ": expected a number from " + std::to_string(Min) + " to " +
                    std::to_string(Max) + ", got \"" + std::string(Text) + "\"");
  return static_cast<int>(Value);
}

std::string HostForURL(const std::string& Host) {
  if (Host.find(':') != std::string::npos && Host.front() != '[') return "[" + Host + "]";
  return Host;
}

}  // namespace

TIWServer::TIWServer() = default;

TIWServer::TIWServer(int argc, char** argv) {
  if (argc > 0 && argv[0] && *argv[0]) FProgram = argv[0];
  try {
    ReadOptions(argc, argv);
  } catch (const Exception& E) {
    FOptionError = E.what();
  }
}

void TIWServer::ReadOptions(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    std::string_view Arg = argv[I];
    std::string_view Name = Arg, Value;
    bool Inline = false;
    if (auto Eq = Arg.find('='); Arg.substr(0, 2) == "--" && Eq != std::string_view::npos) {
      Name = Arg.substr(0, Eq);
      Value = Arg.substr(Eq + 1);
      Inline = true;
    }
    auto Next = [&]() -> std::string_view {
      if (Inline) return Value;
      if (I + 1 >= argc) throw Exception(std::string(Name) + " needs a value (see --help)");
      return argv[++I];
    };
    if (Name == "--help" || Name == "-h") {
      FHelp = true;
    } else if (Name == "--host") {
      std::string_view Host = Next();
      if (Host.empty()) throw Exception("--host: empty host");
      FSettings.Host = Host;
    } else if (Name == "--port") {
      FSettings.Port = static_cast<unsigned short>(ParseNumber(Name, Next(), 0, 65535));
    } else if (Name == "--threads") {
      FSettings.Threads = ParseNumber(Name, Next(), 1, 256);
    } else if (Name == "--static") {
      std::string Folder(Next());
      std::error_code Ec;
      if (Folder.empty() || !fs::is_directory(Folder, Ec)) throw Exception("--static: not a folder: \"" + Folder + "\"");
      FSettings.StaticFolder = Folder;
    } else if (Name == "--session-timeout") {
      FSettings.SessionTimeout = std::chrono::seconds(ParseNumber(Name, Next(), 1, 365 * 24 * 3600));
    } else if (Name == "--provisional-timeout") {
      FSettings.ProvisionalTimeout = std::chrono::seconds(ParseNumber(Name, Next(), 1, 24 * 3600));
    } else if (Name == "--max-sessions") {
      FSettings.MaxSessions = static_cast<size_t>(ParseNumber(Name, Next(), 1, 100000000));
    } else if (Name == "--secure-cookie" && !Inline) {
      FSettings.SecureCookie = true;
    } else {
      throw Exception("unknown option \"" + std::string(Arg) + "\" (see --help)");
    }
  }
}

TIWServer::~TIWServer() { Stop(); }

std::string TIWServer::Usage(std::string_view Program) {
  TIWServerSettings D;
  return "Usage: " + std::string(Program) +
         " [options]\n"
         "  --host H               address to listen on (default " +
         D.Host +
         ")\n"
         "  --port N               port, 0 for any free one (default " +
         std::to_string(D.Port) +
         ")\n"
         "  --threads N            server threads (default " +
         std::to_string(D.Threads) +
         ")\n"
         "  --static DIR           also serve the files of DIR\n"
         "  --session-timeout S    seconds a session may stay idle (default " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(D.SessionTimeout).count()) +
         ")\n"
         "  --provisional-timeout S  seconds a new session waits for its page to come back\n"
         "                         (default " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(D.ProvisionalTimeout).count()) +
         ")\n"
         "  --max-sessions N       most sessions at a time (default " +
         std::to_string(D.MaxSessions) +
         ")\n"
         "  --secure-cookie        send the session cookie over TLS only\n"
         "  --help                 show this text\n";
}

void TIWServer::SetFormFactory(TIWApplication::TFormFactory Factory) { FFactory = std::move(Factory); }

int TIWServer::Run() {
  if (!FOptionError.empty()) {
    std::cerr << FProgram << ": " << FOptionError << "\n" << Usage(FProgram) << std::flush;
    return 2;
  }
  if (FHelp) {
    std::cout << Usage(FProgram) << std::flush;
    return 0;
  }
  if (FImpl && !FImpl->Stopping) throw Exception("the server is already running");
  FImpl.reset();
  try {
    FImpl = std::make_unique<TImpl>(FSettings, FFactory);
  } catch (const Exception& E) {
    std::cerr << E.what() << std::endl;
    return 1;
  }
  FImpl->RunMode = true;
  FImpl->Begin(true);
  if (!FSettings.Quiet)
    std::cout << "listening on http://" << HostForURL(FSettings.Host) << ":" << FImpl->BoundPort << "\n"
              << std::flush;
  for (int I = 1; I < FSettings.Threads; ++I) FImpl->Threads.emplace_back([Impl = FImpl.get()] { Impl->RunThread(); });
  FImpl->RunThread();
  for (auto& T : FImpl->Threads) T.join();
  FImpl->Threads.clear();
  FImpl->EndSessions();
  return 0;
}

unsigned short TIWServer::Start() {
  if (!FOptionError.empty()) throw Exception(FOptionError);
  if (FImpl && !FImpl->Stopping) throw Exception("the server is already running");
  Stop();
  FImpl.reset();
  FImpl = std::make_unique<TImpl>(FSettings, FFactory);
  FImpl->Begin(false);
  if (!FSettings.Quiet)
    std::cout << "listening on http://" << HostForURL(FSettings.Host) << ":" << FImpl->BoundPort << "\n"
              << std::flush;
  for (int I = 0; I < std::max(1, FSettings.Threads); ++I)
    FImpl->Threads.emplace_back([Impl = FImpl.get()] { Impl->RunThread(); });
  return FImpl->BoundPort;
}

void TIWServer::Stop() {
  if (!FImpl) return;
  FImpl->RequestStop();
  if (FImpl->RunMode) return;
  for (auto& T : FImpl->Threads)
    if (T.get_id() == std::this_thread::get_id()) return;
  for (auto& T : FImpl->Threads)
    if (T.joinable()) T.join();
  FImpl->Threads.clear();
  FImpl->EndSessions();
}

unsigned short TIWServer::Port() const { return FImpl ? FImpl->BoundPort : 0; }

size_t TIWServer::SessionCount() const { return FImpl ? FImpl->SessionCount() : 0; }

}  // namespace tapkit
