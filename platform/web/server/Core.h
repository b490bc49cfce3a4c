// The server's own parts, shared by its files and by nothing else: the
// hand-written answer, the session, the loops that serve connections, the
// core that one Start or Run serves with, and the connection.
//
// Threads. Each loop is one epoll set served by one thread at a time: its
// connections are read, parsed, handled and written there, with no locks
// and no hand-off on the way. A request's session work (a handler, a page)
// runs on the loop's thread too; a handler that takes long (it waits on
// something, or computes) would hold up the loop's other connections, so a
// watch hands the loop to another thread of the pool once a handler has run
// for a couple of milliseconds, and the thread that ran it goes back to the
// pool when it is done. A session's requests run one at a time, in the
// order they arrive, whichever loops their connections are on.
#pragma once

// Beast speaks std::string_view here, as the rest of the library does.
#ifndef BOOST_BEAST_USE_STD_STRING_VIEW
#define BOOST_BEAST_USE_STD_STRING_VIEW
#endif

#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/uio.h>

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/beast/http/status.hpp>

#include "../HttpUtil.h"
#include "../Server.h"
#include "Encoding.h"
#include "Request.h"

namespace tapkit::server {

namespace fs = std::filesystem;
using httputil::TSessionKey;
using TClock = std::chrono::steady_clock;

inline constexpr std::string_view CookieName = "tapkit_session";
inline constexpr std::string_view TextPlain = "text/plain; charset=utf-8";
inline constexpr std::string_view SessionExpired = "session expired; reload the page";
inline constexpr std::string_view Continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
// A connection keeps bigger request storage only until the next request.
inline constexpr size_t KeptCapacity = 64 * 1024;

inline int64_t NowTicks() { return TClock::now().time_since_epoch().count(); }

// A lock for a few instructions' hold (a table look-up, a queue's link),
// taken by the loops' threads with every request: one that finds it held
// spins a little before it sleeps, as the holder is about to let go, where
// a plain mutex sleeps at once and costs both threads a system call.
class TShortLock {
 public:
  TShortLock() {
    pthread_mutexattr_t Attributes;
    pthread_mutexattr_init(&Attributes);
    pthread_mutexattr_settype(&Attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&FMutex, &Attributes);
    pthread_mutexattr_destroy(&Attributes);
  }
  ~TShortLock() { pthread_mutex_destroy(&FMutex); }
  TShortLock(const TShortLock&) = delete;
  TShortLock& operator=(const TShortLock&) = delete;
  void lock() { pthread_mutex_lock(&FMutex); }
  void unlock() { pthread_mutex_unlock(&FMutex); }
  bool try_lock() { return pthread_mutex_trylock(&FMutex) == 0; }

 private:
  pthread_mutex_t FMutex;
};

// An answer other than a file's body, written out by hand: the status line,
// the fields in the order they were set, the connection field and a body of
// up to two byte ranges (whoever sets them keeps them alive until it is
// sent).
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
  // Each field at most once per answer; the value is trimmed of blanks.
  void Set(bhttp::field Name, std::string_view Value) { Set(bhttp::to_string(Name), Value); }
  void Set(std::string_view Name, std::string_view Value) {
    while (!Value.empty() && (Value.front() == ' ' || Value.front() == '\t')) Value.remove_prefix(1);
    while (!Value.empty() && (Value.back() == ' ' || Value.back() == '\t')) Value.remove_suffix(1);
    if (Value.size() + 2 > UINT16_MAX) throw std::length_error("field value too large");
    // Most fields are short: one line put together here is one append.
    char Line[160];
    if (size_t Size = Name.size() + Value.size() + 4; Size <= sizeof Line) {
      std::memcpy(Line, Name.data(), Name.size());
      std::memcpy(Line + Name.size(), ": ", 2);
      std::memcpy(Line + Name.size() + 2, Value.data(), Value.size());
      std::memcpy(Line + Size - 2, "\r\n", 2);
      FFields.append(Line, Size);
      return;
    }
    FFields.append(Name.data(), Name.size()).append(": ", 2).append(Value.data(), Value.size()).append("\r\n", 2);
  }
  void SetContentLength(std::uint64_t Size) {
    char Digits[24];
    auto End = std::to_chars(Digits, Digits + sizeof Digits, Size).ptr;
    Set(bhttp::field::content_length, std::string_view(Digits, static_cast<size_t>(End - Digits)));
  }
  void SetBody(std::string_view A, std::string_view B = {}) {
    FParts[1] = {const_cast<char*>(A.data()), A.size()};
    FParts[2] = {const_cast<char*>(B.data()), B.size()};
  }
  void ClearBody() { FParts[1] = FParts[2] = iovec{}; }
  size_t BodySize() const { return FParts[1].iov_len + FParts[2].iov_len; }

  // The head, up to the blank line, goes to Out, which must stay alive
  // until the ranges returned are sent.
  std::span<const iovec, 3> Finish(std::string& Out, bool KeepAlive);

 private:
  unsigned FVersion = 11;
  unsigned FStatus = 200;
  std::string FFields;
  std::array<iovec, 3> FParts{};  // the head, then the body
};

class TConnection;
class TLoop;
class TServerCore;

// A session: its application, and the requests that wait for their turn.
struct TSession {
  TSession(TSessionKey AKey, const TIWApplication::TFormFactory& Factory);

  // One request at a time holds the session. True: Connection holds it now
  // and runs its work at once; false: it waits, and is resumed on its loop
  // when its turn comes.
  bool Enter(TConnection& Connection);
  // The holder is done: the next waiting request holds the session now, or
  // nobody does (and an application retired meanwhile ends).
  void Leave();
  // The session has left the table: the application ends once no request
  // holds it. True when none does and the caller is to end it (holding the
  // session meanwhile, so Leave afterwards).
  bool Retire();

  const TSessionKey Key;
  const std::string Id;
  const std::string Token;
  // Used by the request that holds the session, or once the server's
  // threads have ended.
  std::unique_ptr<TIWApplication> App;
  // Requests that hold on to the session; it does not expire while there are any.
  std::atomic<int> Pending{0};
  std::atomic<int64_t> LastUsed{0};
  // The loop its connections go to, so that its requests run on one thread
  // with what they touch at hand, and wait for one another there.
  std::atomic<TLoop*> Home{nullptr};
  // Under the table's lock: provisional sessions are listed oldest first
  // until their page comes back with a second request.
  bool Established = false;
  std::list<TSessionKey>::iterator Provisional;

 private:
  // Held: a request holds the session. Slow: requests wait, or the session
  // is retired; Leave then takes the lock. Without either, entering and
  // leaving take none.
  static constexpr uint32_t Held = 1, Slow = 2;
  std::atomic<uint32_t> FState{0};
  TShortLock FLock;  // the queue, FRetired and the changes to Slow
  bool FRetired = false;
  TConnection* FFirstWaiting = nullptr;
  TConnection* FLastWaiting = nullptr;
};

// What one thread asks of a loop that another serves.
struct TTask {
  enum class TKind : uint8_t { Adopt, Resume, Migrate, ShedIdle, Stop, Retire };
  TKind Kind;
  int Fd = -1;                         // Adopt: a new connection
  TConnection* Connection = nullptr;   // Resume: its turn in the session, or its answer, has come;
                                       // Migrate: it moves in, its request to be handled
  std::shared_ptr<TSession> Session;   // Retire
};

// One epoll set and the connections in it, served by one thread at a time.
class TLoop {
 public:
  TLoop(TServerCore& Core, size_t Index);
  ~TLoop();
  TLoop(const TLoop&) = delete;
  TLoop& operator=(const TLoop&) = delete;

  // Serves until the loop ends (the server has stopped and its connections
  // are done) or the calling thread loses it to another: its handler ran
  // too long.
  void Run();
  // One round of events, waiting at most TimeoutMs for them; for a caller
  // that drives a loop by itself (the fuzzer). False once it has ended.
  bool Step(int TimeoutMs);
  // From any thread.
  void Post(TTask Task);
  // On the loop's thread: takes a connection in.
  void Adopt(int Fd);

  // Work that may take long (a session's handler, a page): the watch hands
  // the loop to another thread when it does. EndWork is false when the
  // thread has lost the loop meanwhile; its callers then return without
  // touching the loop or its connections, and the thread leaves the loop.
  int64_t BeginWork();
  bool EndWork(int64_t Began);
  // The time (NowTicks) when the loop last waited or worked: precise enough
  // for time-outs, and no clock to read for each of them.
  int64_t Now() const { return FNow; }
  // The loop whose work the calling thread does, if any.
  static TLoop* Current();

  void Closed(TConnection& Connection);
  void Register(int Fd, void* Tag, uint32_t Events);
  // Loop 0 of a server that takes the signals reads this eventfd.
  void WatchSignals(int Fd);
  // Set by the loop's work while the watch sleeps; it wakes the watch when
  // the work outlasts it.
  int Timer() const;
  bool ShedOldestIdle();

  TServerCore& Core;
  const size_t Index;
  // When the loop's current work began (NowTicks), 0 when there is none, -1
  // once the watch has handed the loop over.
  std::atomic<int64_t> BusySince{0};
  // Works begun, which the watch counts to see whether the loop is in use.
  std::atomic<uint64_t> Works{0};
  // Connections whose last request is answered and who wait for the next.
  std::atomic<size_t> IdleCount{0};
  // On the loop's thread: the connection, whose request is for a session
  // at home in To, goes there once the loop has done with its events.
  void Move(TConnection& Connection, TLoop& To);

 private:
  void Serve();
  void Wake();
  bool RunDue();
  void Wait(int TimeoutMs);
  void Dispatch(const epoll_event& Event);
  void RunTasks();
  void Tick(int64_t Now);
  void OnListener();
  void OnServerStop();
  void End();
  int Timeout(int64_t Now) const;
  void Free();
  // Into the loop's list and epoll set; false when the set refuses it.
  bool Take(TConnection& Connection);
  void Unlink(TConnection& Connection);

  int FEpoll = -1;
  int FWake = -1;                        // an eventfd; written by Post, never read (edge-triggered)
  int FTimer = -1;                       // a timerfd in the watch's epoll set
  bool FTimerSet = false;
  int64_t FLastWork = 0;                 // when the last work began
  std::atomic<bool> FPolling{false};     // in epoll_wait, or about to be
  std::atomic<bool> FWoken{false};
  TShortLock FTasksLock;
  std::vector<TTask> FTasks;
  std::vector<TTask> FSpareTasks;  // storage for the next round of tasks
  std::atomic<bool> FHasTasks{false};
  // The events of the last wait, kept here so that a thread taking the
  // loop over goes on with those its predecessor had not come to.
  std::array<epoll_event, 64> FEvents{};
  int FEventCount = 0, FNextEvent = 0;
  TConnection* FFirst = nullptr;         // every open connection
  std::vector<TConnection*> FClosed;     // freed once no event can name them
  std::vector<std::pair<TConnection*, TLoop*>> FMoving;  // handed over then too
  size_t FConnections = 0;
  bool FListening = false;
  int64_t FAcceptPausedUntil = 0;
  int64_t FNow = NowTicks();
  int64_t FNextTick = 0;
  int64_t FNextSweep = 0;
  bool FStopping = false;
  bool FEnded = false;
};

// What one Start or Run serves with: the listening socket, the loops, the
// pool of threads that serve them, and the session table.
class TServerCore {
 public:
  TServerCore(const TIWServerSettings& Settings, TIWApplication::TFormFactory Factory);
  ~TServerCore();

  // Starts the watch and a thread for each loop from the first one on;
  // with HandleSignals, SIGINT and SIGTERM stop the server. Run serves loop
  // 0 itself (Serve) and starts the others from 1.
  void Begin(bool HandleSignals, size_t FirstThread);
  // A pool thread's life: First, then any loop handed to it, until the end.
  void Serve(TLoop* First);
  // Waits for every thread of the pool but the calling one.
  void Join();
  // Safe from any thread.
  void RequestStop();
  // Once no thread serves any more.
  void EndSessions();
  size_t SessionCount() const;
  // Whether the calling thread is one of this server's.
  bool OwnThread() const;

  // A session for the request: the first live one of the cookie's keys
  // (which it establishes, unless the request has yet to show its token),
  // or (with Create) a new, provisional one. Null when there is none and
  // none may be made. The caller owes a Release.
  std::shared_ptr<TSession> AcquireSession(std::span<const TSessionKey> Keys, bool Create, bool& Created,
                                           bool Establish = true);
  // A post has shown the session's token: the session is established.
  void Establish(TSession& Session);
  void Release(TSession& Session);
  // Whether one of the keys names a live session, which it establishes
  // when Establish says so.
  bool FindSession(std::span<const TSessionKey> Keys, bool Establish);

  // The loop a new connection goes to (round-robin).
  TLoop& NextLoop() { return *Loops[FNextLoop.fetch_add(1, std::memory_order_relaxed) % Loops.size()]; }
  // From a loop out of descriptors: some loop closes its oldest idle connection.
  bool ShedIdle(TLoop& From);
  void LoopEnded();
  // Sessions' expiry, from loop 0.
  void Sweep();
  std::chrono::milliseconds SweepInterval() const;
  // Called by a loop's thread that begins work while the watch sleeps.
  void WakeWatch();
  std::atomic<bool> WatchSleeping{false};

  const TIWServerSettings Settings;
  const TIWApplication::TFormFactory Factory;
  fs::path StaticRoot;
  int ListenFd = -1;
  int SignalFd = -1;  // an eventfd the signal handler writes; -1 without signals
  unsigned short BoundPort = 0;
  std::atomic<bool> Stopping{false};
  std::atomic<int64_t> StopDeadline{0};
  bool RunMode = false;
  std::vector<std::unique_ptr<TLoop>> Loops;
  TCompressor Compressor;

 private:
  void Watch();
  void HandOver(TLoop& Loop);
  void StartThread(TLoop* First);
  using TSessionMap = std::unordered_map<TSessionKey, std::shared_ptr<TSession>, httputil::TSessionKeyHash>;
  bool IsIdle(const TSession& Session, int64_t Now) const;
  // These three under SessionsLock; the sessions they end are retired once it is let go.
  TSessionMap::iterator LiveSession(std::span<const TSessionKey> Keys, bool Establish, int64_t Now);
  TSessionMap::iterator EndSession(TSessionMap::iterator It);
  bool MakeRoom();
  void RetireEnded();

  std::atomic<size_t> FNextLoop{0};

  mutable TShortLock SessionsLock;
  TSessionMap Sessions;
  std::list<TSessionKey> Provisional;  // oldest first
  std::vector<std::shared_ptr<TSession>> Ended;

  // The pool: a thread per loop, and more while handlers hold some.
  std::mutex PoolLock;
  std::condition_variable PoolReady;
  std::vector<TLoop*> Orphans;  // loops whose thread is held by a handler
  std::list<std::thread> Threads;
  size_t IdleThreads = 0;
  size_t LoopsEnded = 0;
  bool Finished = false;

  // The watch waits on the loops' timers and an eventfd that wakes it.
  int WatchEpoll = -1;
  int WatchWakeFd = -1;
  std::atomic<bool> WatchStop{false};
  std::thread Watcher;
  std::unique_ptr<struct sigaction[]> FOldActions;
};

// One client connection's HTTP/1.1: reading requests within their limits,
// the routes, writing answers, keep-alive, lingering close and time-outs.
// Used on its loop's thread only, but for the work of a request, which
// another thread may finish (see TLoop::EndWork) while the loop leaves the
// connection alone.
class TConnection {
 public:
  TConnection(TLoop& Loop, int Fd);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  void Begin();
  // Moved in by another loop (TLoop::Move): the request goes on here.
  void Arrive(TLoop& Home);
  int Fd() const { return FFd; }
  void OnEvents(uint32_t Events);
  // Asks the loop, from any thread, to go on with the connection: its turn
  // in the session has come, another thread has done its work, or its next
  // request is to be read without nesting deeper.
  void Resume();
  void OnResume();
  void OnServerStop();
  // Closes the connection if it waits for a request after an answer.
  bool ShedIfIdle();
  void CheckDeadline(int64_t Now);
  bool IsClosed() const { return FState == TState::Closed; }
  bool IsBusy() const { return FState == TState::Busy; }
  // Since when a kept-alive connection waits for its next request; 0 while
  // it does not.
  int64_t IdleSince() const { return FIdleSince; }
  void Close();

  TConnection* Prev = nullptr;
  TConnection* Next = nullptr;
  TConnection* NextWaiting = nullptr;  // in a session's queue

 private:
  enum class TState { Reading, Busy, Writing, Lingering, Closed };

  TRequest& Request() { return FRequest; }
  void SetIdle(bool Idle);

  // Reading
  void ReadRequest(bool AfterAnswer);
  void Parse();
  bool ReadMore();
  bool OnHead();
  bool WorthItsBody();
  bool IsFormContent();
  void OnReadError(unsigned Status, std::string_view Text);
  // With allowed hosts: 421 for a request to another host, 403 for a post
  // from another origin, 0 for one to take.
  unsigned RefusedOrigin();

  // Routes
  void Handle();
  void HandlePage();
  void SetPage(TIWApplication& App);
  std::shared_ptr<TSession> AcceptPost(bool FullSubmit);
  void HandlePost(bool CallBack);
  void HandleLoaded();
  void HandleInternal(const TIWServerInternalFiles::TFile& File);
  void HandleStatic(std::string_view Path);
  std::span<const TSessionKey> CookieKeys();

  // Work that may take long, on the loop's thread (see TLoop::BeginWork),
  // holding Session when there is one.
  void RunInSession(std::shared_ptr<TSession> Session, std::function<void()> Work);
  void RunWork();
  void PrepareApplication(TIWApplication& App);
  void SetResult(TRequestResult& Result, bool CallBack);

  // Answers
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
  // The body of a text answer that may go compressed (when the client takes
  // it and it is worth it), then its length.
  void SetCompressibleBody(std::string_view Type, std::string_view A, std::string_view B = {});
  void FinishBody();

  // Writing
  void Write();
  void WriteRaw(std::string_view Bytes);
  void Send();
  enum class TUnsent { Again, Wait, Failed };
  TUnsent Unsent();
  void OnWritten();
  void Linger();
  void Drain();
  void SetDeadline(std::chrono::milliseconds Within);

  TLoop* FLoop;  // changes only on the way to its session's home
  TServerCore& FServer;
  int FFd;
  TState FState = TState::Reading;
  bool FReadable = true;  // the socket may hold unread bytes (edge-triggered)
  bool FWritable = true;
  bool FPeerEnded = false;  // the client has ended its sending, or the socket failed
  int64_t FDeadline = 0;  // 0: none
  int64_t FIdleSince = 0;

  // Bytes received and not yet read: [FInBegin, FInEnd) of FIn.
  std::unique_ptr<char[]> FIn;
  size_t FInCapacity = 0, FInBegin = 0, FInEnd = 0;
  TRequestReader FReader;
  TRequest FRequest;

  TAnswer FAnswer;
  std::string FHead, FText, FScratch, FAnswerHead, FEncoded;
  std::string FSetCookie;
  std::array<iovec, 3> FOut{};
  int FOutIndex = 0, FOutCount = 0;
  int FFile = -1;  // a static file's body, sent after the head
  off_t FFileOffset = 0;
  size_t FFileLeft = 0;
  bool FContinueThenBody = false;  // a 100 Continue is being written
  bool FReadNext = false;          // the next request is read from the loop's tasks

  std::shared_ptr<TSession> FSession;
  std::function<void()> FWork;
  TFormFields FFields;
  std::array<TSessionKey, 4> FKeys;
  bool FClose = false;
  bool FHeadOnly = false;
  bool FSecure = false;
  size_t FDrained = 0;
};

}  // namespace tapkit::server
