// The server's own parts, shared by its files and by nothing else: the
// per-connection memory, the hand-written answer, the session, the core
// that one Start or Run serves with, and the connection.
#pragma once

// Beast speaks std::string_view here, as the rest of the library does.
#ifndef BOOST_BEAST_USE_STD_STRING_VIEW
#define BOOST_BEAST_USE_STD_STRING_VIEW
#endif

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <filesystem>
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

#include "../HttpUtil.h"
#include "../Server.h"

namespace tapkit::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using httputil::TSessionKey;


using TClock = std::chrono::steady_clock;
using TStrand = asio::strand<asio::io_context::executor_type>;
// A concrete executor type spares every operation the type-erased one's cost.
using TSocket = tcp::socket::rebind_executor<TStrand>::other;
using TTimer = asio::basic_waitable_timer<TClock, asio::wait_traits<TClock>, TStrand>;

inline constexpr std::string_view CookieName = "tapkit_session";
inline constexpr std::string_view TextPlain = "text/plain; charset=utf-8";
inline constexpr std::string_view SessionExpired = "session expired; reload the page";
inline constexpr std::string_view Continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
// A connection keeps bigger request storage only until the next request.
inline constexpr size_t KeptCapacity = 64 * 1024;

inline int64_t NowTicks() { return TClock::now().time_since_epoch().count(); }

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

// The library's request parser, keeping only the header fields the server
// reads. A browser sends a dozen more (client hints, fetch metadata,
// languages), and storing each cost more than parsing it; the parser
// still sees every field for framing and limits.
class TRequestParser : public bhttp::basic_parser<true> {
 public:
  // KeepOrigin: also the fields that tell where a request comes from
  // (Origin, Sec-Fetch-Site), read only to check the allowed hosts.
  TRequestParser(std::string&& Body, TArenaAllocator<char> Allocator, bool KeepOrigin = false)
      : FMessage(std::piecewise_construct, std::make_tuple(std::move(Body)), std::make_tuple(Allocator)),
        FReader(FMessage.base(), FMessage.body()),
        FKeepOrigin(KeepOrigin) {}
  TRequest& get() { return FMessage; }

 private:
  // A field the server comes to read must be listed here, or it reads empty.
  static bool Kept(bhttp::field Name, std::string_view NameText) {
    switch (Name) {
      case bhttp::field::host:
      case bhttp::field::connection:
      case bhttp::field::content_length:
      case bhttp::field::transfer_encoding:
      case bhttp::field::expect:
      case bhttp::field::content_type:
      case bhttp::field::cookie:
      case bhttp::field::user_agent:
      case bhttp::field::if_none_match:
        return true;
      case bhttp::field::unknown:
        return beast::iequals(NameText, "X-Forwarded-Proto");
      default:
        return false;
    }
  }
  static bool KeptForOrigin(bhttp::field Name, std::string_view NameText) {
    return Name == bhttp::field::origin ||
           (Name == bhttp::field::unknown && beast::iequals(NameText, "Sec-Fetch-Site"));
  }

  void on_request_impl(bhttp::verb Method, std::string_view MethodText, std::string_view Target, int Version,
                       beast::error_code&) override {
    FMessage.target(Target);
    if (Method != bhttp::verb::unknown)
      FMessage.method(Method);
    else
      FMessage.method_string(MethodText);
    FMessage.version(Version);
  }
  void on_response_impl(int, std::string_view, int, beast::error_code&) override {}
  void on_field_impl(bhttp::field Name, std::string_view NameText, std::string_view Value,
                     beast::error_code&) override {
    if (Kept(Name, NameText) || (FKeepOrigin && KeptForOrigin(Name, NameText)))
      FMessage.insert(Name, NameText, Value);
  }
  void on_header_impl(beast::error_code& Ec) override { Ec = {}; }
  void on_body_init_impl(const boost::optional<std::uint64_t>& Length, beast::error_code& Ec) override {
    FReader.init(Length, Ec);
  }
  size_t on_body_impl(std::string_view Body, beast::error_code& Ec) override {
    return FReader.put(asio::buffer(Body.data(), Body.size()), Ec);
  }
  void on_chunk_header_impl(std::uint64_t, std::string_view, beast::error_code&) override {}
  size_t on_chunk_body_impl(std::uint64_t, std::string_view Body, beast::error_code& Ec) override {
    return on_body_impl(Body, Ec);
  }
  void on_finish_impl(beast::error_code& Ec) override { FReader.finish(Ec); }

  TRequest FMessage;
  bhttp::string_body::reader FReader;
  bool FKeepOrigin;
};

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
  // Out of descriptors: closes the oldest idle kept-alive connection.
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
  // With allowed hosts: 421 for a request to another host, 403 for a post
  // from another origin, 0 for one to take.
  unsigned RefusedOrigin();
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
  std::optional<TRequestParser> FParser;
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


}  // namespace tapkit::server
