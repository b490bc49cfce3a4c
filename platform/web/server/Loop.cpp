// The loops, each an epoll set of connections that one thread serves at a
// time, and the pool of threads with its watch, which gives a loop whose
// thread a handler holds to another thread.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iostream>

#include "Core.h"

namespace tapkit::server {

namespace {

thread_local TLoop* tLoop = nullptr;
thread_local bool tLost = false;
thread_local const TServerCore* tCore = nullptr;

// The epoll entries that are no connection carry these addresses.
char WakeTag, ListenTag, SignalTag;

// Most threads at a time: a loop each, and one more for each handler that
// holds its thread (beyond this, a held loop waits for its own thread).
constexpr size_t MostExtraThreads = 256;
// A loop's work that has run this long hands the loop to another thread.
constexpr int64_t HandOverAfter = std::chrono::nanoseconds(std::chrono::milliseconds(2)).count();
// How often the watch looks while works keep coming.
constexpr auto WatchTick = std::chrono::milliseconds(2);

int64_t Ticks(std::chrono::milliseconds D) { return std::chrono::nanoseconds(D).count(); }

}  // namespace

// ---------------------------------------------------------------------------
// A loop

TLoop::TLoop(TServerCore& ACore, size_t AIndex) : Core(ACore), Index(AIndex) {
  FEpoll = ::epoll_create1(EPOLL_CLOEXEC);
  FWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  FTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (FEpoll < 0 || FWake < 0 || FTimer < 0) {
    for (int Fd : {FEpoll, FWake, FTimer})
      if (Fd >= 0) ::close(Fd);
    throw Exception("cannot set up the server's event loop");
  }
  Register(FWake, &WakeTag, EPOLLIN | EPOLLET);
  // Every loop waits on the listening socket; a new connection wakes one.
  Register(Core.ListenFd, &ListenTag, EPOLLIN | EPOLLEXCLUSIVE);
  FListening = true;
}

TLoop::~TLoop() {
  for (TConnection* C = FFirst; C;) {
    TConnection* Next = C->Next;
    delete C;
    C = Next;
  }
  for (TConnection* C : FClosed) delete C;
  for (auto& [C, To] : FMoving) delete C;
  for (TTask& T : FTasks) {
    if (T.Kind == TTask::TKind::Adopt) ::close(T.Fd);
    if (T.Kind == TTask::TKind::Migrate) delete T.Connection;
  }
  ::close(FTimer);
  ::close(FWake);
  ::close(FEpoll);
}

TLoop* TLoop::Current() { return tLoop; }

void TLoop::Register(int Fd, void* Tag, uint32_t Events) {
  epoll_event E{};
  E.events = Events;
  E.data.ptr = Tag;
  if (::epoll_ctl(FEpoll, EPOLL_CTL_ADD, Fd, &E) != 0) throw Exception("cannot watch a descriptor");
}

void TLoop::WatchSignals(int Fd) { Register(Fd, &SignalTag, EPOLLIN); }

int TLoop::Timer() const { return FTimer; }

void TLoop::Post(TTask Task) {
  {
    std::lock_guard Guard(FTasksLock);
    FTasks.push_back(std::move(Task));
    FHasTasks.store(true, std::memory_order_seq_cst);
  }
  Wake();
}

void TLoop::Wake() {
  // Only a loop that waits for events needs waking; the eventfd is never
  // read (edge-triggered, every write wakes), which spares a call.
  if (FPolling.load(std::memory_order_seq_cst) && !FWoken.exchange(true)) {
    uint64_t One = 1;
    [[maybe_unused]] ssize_t N = ::write(FWake, &One, sizeof One);
  }
}

int64_t TLoop::BeginWork() {
  const int64_t Now = NowTicks();
  Works.store(Works.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  BusySince.store(Now, std::memory_order_seq_cst);
  // While the watch sleeps, a work that comes alone sets the loop's timer,
  // which wakes the watch only when the work outlasts it; works that come
  // one after another wake the watch to look by itself.
  if (Core.WatchSleeping.load(std::memory_order_seq_cst)) {
    if (Now - FLastWork < Ticks(WatchTick)) {
      Core.WakeWatch();
    } else {
      itimerspec In{};
      In.it_value.tv_nsec = HandOverAfter;
      FTimerSet = ::timerfd_settime(FTimer, 0, &In, nullptr) == 0;
    }
  }
  FLastWork = Now;
  return Now;
}

bool TLoop::EndWork(int64_t Began) {
  if (!BusySince.compare_exchange_strong(Began, 0)) {
    tLost = true;
    return false;
  }
  if (FTimerSet) {
    itimerspec Off{};
    ::timerfd_settime(FTimer, 0, &Off, nullptr);
    FTimerSet = false;
  }
  FNow = NowTicks();
  return true;
}

void TLoop::Run() {
  tLoop = this;
  tLost = false;
  Serve();
  tLoop = nullptr;
}

bool TLoop::Step(int TimeoutMs) {
  TLoop* Was = tLoop;
  tLoop = this;
  tLost = false;
  if (RunDue() && !FEnded) {
    Wait(std::min(TimeoutMs, Timeout(FNow)));
    RunDue();
  }
  tLoop = Was;
  return !FEnded;
}

void TLoop::Serve() {
  while (RunDue() && !FEnded) Wait(Timeout(FNow));
}

// Everything due short of waiting: the rest of the last wait's events,
// posted tasks, time-outs. False when the thread has lost the loop.
bool TLoop::RunDue() {
  while (FNextEvent < FEventCount) {
    const epoll_event Event = FEvents[static_cast<size_t>(FNextEvent++)];
    Dispatch(Event);
    if (tLost) return false;
  }
  Free();
  if (FHasTasks.load(std::memory_order_acquire)) {
    RunTasks();
    if (tLost) return false;
    Free();
  }
  const int64_t Now = FNow;
  if (Now >= FNextTick || (Index == 0 && Now >= FNextSweep)) {
    Tick(Now);
    if (tLost) return false;
    Free();
  }
  if (!FListening && !FStopping && Now >= FAcceptPausedUntil) {
    Register(Core.ListenFd, &ListenTag, EPOLLIN | EPOLLEXCLUSIVE);
    FListening = true;
  }
  if (FStopping && !FEnded && (FConnections == 0 || Now >= Core.StopDeadline.load())) End();
  return true;
}

void TLoop::Wait(int TimeoutMs) {
  FPolling.store(true, std::memory_order_seq_cst);
  if (FHasTasks.load(std::memory_order_seq_cst)) {
    FPolling.store(false, std::memory_order_relaxed);
    FNow = NowTicks();
    return;
  }
  int N = ::epoll_wait(FEpoll, FEvents.data(), static_cast<int>(FEvents.size()), TimeoutMs);
  FPolling.store(false, std::memory_order_relaxed);
  FNow = NowTicks();
  FEventCount = N > 0 ? N : 0;
  FNextEvent = 0;
}

int TLoop::Timeout(int64_t Now) const {
  int64_t Next = INT64_MAX;
  if (FConnections > 0) Next = FNextTick;
  if (Index == 0) Next = std::min(Next, FNextSweep);
  if (!FListening && !FStopping) Next = std::min(Next, FAcceptPausedUntil);
  if (FStopping) Next = std::min(Next, Core.StopDeadline.load());
  if (Next == INT64_MAX) return -1;
  if (Next <= Now) return 0;
  return static_cast<int>(std::min<int64_t>((Next - Now + 999999) / 1000000, INT_MAX));
}

void TLoop::Dispatch(const epoll_event& Event) {
  void* Tag = Event.data.ptr;
  if (Tag == &WakeTag) {
    FWoken.store(false);
  } else if (Tag == &ListenTag) {
    OnListener();
  } else if (Tag == &SignalTag) {
    uint64_t Count;
    [[maybe_unused]] ssize_t N = ::read(Core.SignalFd, &Count, sizeof Count);
    Core.RequestStop();
  } else {
    auto* C = static_cast<TConnection*>(Tag);
    if (!C->IsClosed()) C->OnEvents(Event.events);
  }
}

void TLoop::RunTasks() {
  std::vector<TTask> Running;
  Running.swap(FSpareTasks);
  {
    std::lock_guard Guard(FTasksLock);
    Running.swap(FTasks);
    FHasTasks.store(false, std::memory_order_relaxed);
  }
  for (size_t I = 0; I < Running.size(); ++I) {
    TTask& T = Running[I];
    switch (T.Kind) {
      case TTask::TKind::Adopt:
        Adopt(T.Fd);
        break;
      case TTask::TKind::Resume:
        T.Connection->OnResume();
        break;
      case TTask::TKind::Migrate:
        // Should the set refuse it, the request is still answered; the
        // connection's time-out ends it later.
        Take(*T.Connection);
        T.Connection->Arrive(*this);
        break;
      case TTask::TKind::ShedIdle:
        ShedOldestIdle();
        break;
      case TTask::TKind::Stop:
        OnServerStop();
        break;
      case TTask::TKind::Retire:
        if (T.Session->Retire()) {
          int64_t Began = BeginWork();
          T.Session->App.reset();
          T.Session->Leave();
          EndWork(Began);
        }
        break;
    }
    if (tLost) {
      // The loop is another thread's now: the tasks not yet run are its.
      {
        std::lock_guard Guard(FTasksLock);
        FTasks.insert(FTasks.begin(), std::make_move_iterator(Running.begin() + static_cast<long>(I) + 1),
                      std::make_move_iterator(Running.end()));
        if (FTasks.empty()) return;
        FHasTasks.store(true, std::memory_order_seq_cst);
      }
      return Wake();
    }
  }
  Running.clear();
  FSpareTasks.swap(Running);
}

void TLoop::Adopt(int Fd) {
  if (FStopping) {
    ::close(Fd);
    return;
  }
  auto* C = new TConnection(*this, Fd);
  if (!Take(*C)) return C->Close();
  C->Begin();
}

bool TLoop::Take(TConnection& C) {
  C.Prev = nullptr;
  C.Next = FFirst;
  if (FFirst) FFirst->Prev = &C;
  FFirst = &C;
  ++FConnections;
  epoll_event E{};
  E.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  E.data.ptr = &C;
  return ::epoll_ctl(FEpoll, EPOLL_CTL_ADD, C.Fd(), &E) == 0;
}

void TLoop::Unlink(TConnection& C) {
  if (C.Prev) C.Prev->Next = C.Next;
  else FFirst = C.Next;
  if (C.Next) C.Next->Prev = C.Prev;
  C.Prev = C.Next = nullptr;
  --FConnections;
}

void TLoop::Closed(TConnection& C) {
  Unlink(C);
  FClosed.push_back(&C);
}

void TLoop::Move(TConnection& C, TLoop& To) { FMoving.emplace_back(&C, &To); }

void TLoop::Free() {
  for (TConnection* C : FClosed) delete C;
  FClosed.clear();
  // Out of this loop's set before another takes it: no event of ours can
  // name it any more.
  for (auto& [C, To] : FMoving) {
    ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, C->Fd(), nullptr);
    Unlink(*C);
    To->Post({TTask::TKind::Migrate, -1, C, nullptr});
  }
  FMoving.clear();
}

void TLoop::OnListener() {
  if (FStopping || !FListening) return;
  for (int I = 0; I < 64; ++I) {
    int Fd = ::accept4(Core.ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (Fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors: the oldest idle kept-alive connection makes
      // room, so that a new client is not left waiting; otherwise try again
      // shortly instead of spinning on the waiting connection.
      bool OutOfFiles = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
      bool Shed = OutOfFiles && Core.ShedIdle(*this);
      if (::epoll_ctl(FEpoll, EPOLL_CTL_DEL, Core.ListenFd, nullptr) == 0) FListening = false;
      FAcceptPausedUntil = NowTicks() + Ticks(std::chrono::milliseconds(Shed ? 1 : 50));
      return;
    }
    int One = 1;
    ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    TLoop& To = Core.NextLoop();
    if (&To == this) Adopt(Fd);
    else To.Post({TTask::TKind::Adopt, Fd, nullptr, nullptr});
  }
}

bool TLoop::ShedOldestIdle() {
  TConnection* Oldest = nullptr;
  for (TConnection* C = FFirst; C; C = C->Next)
    if (C->IdleSince() != 0 && (!Oldest || C->IdleSince() < Oldest->IdleSince())) Oldest = C;
  return Oldest && Oldest->ShedIfIdle();
}

// Time-outs and, on loop 0, the sessions' expiry, each when it is due.
void TLoop::Tick(int64_t Now) {
  if (Now >= FNextTick) {
    FNextTick = Now + Ticks(std::clamp<std::chrono::milliseconds>(
                          std::min<std::chrono::milliseconds>(Core.Settings.ReadTimeout, std::chrono::seconds(1)) / 4,
                          std::chrono::milliseconds(5), std::chrono::milliseconds(250)));
    for (TConnection* C = FFirst; C;) {
      TConnection* Next = C->Next;
      C->CheckDeadline(Now);
      C = Next;
    }
  }
  if (Index == 0 && Now >= FNextSweep) {
    FNextSweep = Now + Ticks(Core.SweepInterval());
    Core.Sweep();
  }
}

void TLoop::OnServerStop() {
  if (FStopping) return;
  FStopping = true;
  if (FListening) ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, Core.ListenFd, nullptr);
  FListening = false;
  if (Index == 0 && Core.SignalFd >= 0) ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, Core.SignalFd, nullptr);
  for (TConnection* C = FFirst; C;) {
    TConnection* Next = C->Next;
    C->OnServerStop();
    C = Next;
  }
}

void TLoop::End() {
  // Past the grace period: whatever is not busy closes; a connection whose
  // handler still runs goes when the loop does.
  for (TConnection* C = FFirst; C;) {
    TConnection* Next = C->Next;
    if (!C->IsBusy()) C->Close();
    C = Next;
  }
  Free();
  FEnded = true;
  Core.LoopEnded();
}

// ---------------------------------------------------------------------------
// The pool and its watch

bool TServerCore::OwnThread() const { return tCore == this; }

void TServerCore::Serve(TLoop* First) {
  tCore = this;
  TLoop* Loop = First;
  for (;;) {
    if (Loop) Loop->Run();
    std::unique_lock Lock(PoolLock);
    ++IdleThreads;
    PoolReady.wait(Lock, [this] { return !Orphans.empty() || Finished; });
    --IdleThreads;
    if (Orphans.empty()) break;
    Loop = Orphans.back();
    Orphans.pop_back();
  }
  tCore = nullptr;
}

void TServerCore::StartThread(TLoop* First) {
  Threads.emplace_back([this, First] {
    try {
      Serve(First);
    } catch (const std::exception& E) {
      // Only a failure to set up a connection gets here; the server goes
      // on without this thread.
      std::cerr << "tapkit: server: " << E.what() << std::endl;
    }
  });
}

void TServerCore::HandOver(TLoop& Loop) {
  std::lock_guard Lock(PoolLock);
  if (Finished) return;
  Orphans.push_back(&Loop);
  if (IdleThreads >= Orphans.size()) PoolReady.notify_one();
  else if (Threads.size() < Loops.size() + MostExtraThreads) StartThread(nullptr);
}

void TServerCore::LoopEnded() {
  std::lock_guard Lock(PoolLock);
  if (++LoopsEnded < Loops.size()) return;
  Finished = true;
  PoolReady.notify_all();
}

void TServerCore::WakeWatch() {
  if (WatchSleeping.exchange(false)) {
    uint64_t One = 1;
    [[maybe_unused]] ssize_t N = ::write(WatchWakeFd, &One, sizeof One);
  }
}

// Sleeps while no loop works, or works only now and then (their timers
// wake it when one outlasts its time); looks at the loops every couple of
// milliseconds while works keep coming, and once a work has had its time.
// A busy server makes no call for it with every request, and an idle one
// no wake.
void TServerCore::Watch() {
  auto WorksBegun = [this] {
    uint64_t N = 0;
    for (auto& L : Loops) N += L->Works.load(std::memory_order_relaxed);
    return N;
  };
  uint64_t Seen = WorksBegun();
  std::array<epoll_event, 16> Events;
  int Timeout = -1;
  WatchSleeping.store(true);
  for (;;) {
    // The timers and the wake need no reading: they are edge-triggered.
    ::epoll_wait(WatchEpoll, Events.data(), static_cast<int>(Events.size()), Timeout);
    WatchSleeping.store(false);
    if (WatchStop.load()) return;
    const int64_t Now = NowTicks();
    int64_t Oldest = 0;
    for (auto& L : Loops) {
      int64_t Since = L->BusySince.load();
      if (Since <= 0) continue;
      if (Now - Since >= HandOverAfter && L->BusySince.compare_exchange_strong(Since, -1)) HandOver(*L);
      else if (!Oldest || Since < Oldest) Oldest = Since;
    }
    const uint64_t Works = WorksBegun();
    const bool More = Works != Seen;
    Seen = Works;
    if (Oldest) {
      // A work in progress: look again when it has had its time.
      Timeout = static_cast<int>(std::max<int64_t>((Oldest + HandOverAfter - Now + 999999) / 1000000, 1));
    } else if (More) {
      Timeout = static_cast<int>(WatchTick.count());
    } else {
      // A loop that begins work after this sees the flag; one that began
      // before it is seen here.
      WatchSleeping.store(true, std::memory_order_seq_cst);
      bool Began = std::any_of(Loops.begin(), Loops.end(), [](auto& L) { return L->BusySince.load() > 0; });
      Timeout = Began ? 0 : -1;
    }
  }
}

void TServerCore::Join() {
  for (;;) {
    std::thread T;
    {
      std::lock_guard Lock(PoolLock);
      auto It = std::find_if(Threads.begin(), Threads.end(),
                             [](const std::thread& X) { return X.get_id() != std::this_thread::get_id(); });
      if (It == Threads.end()) break;
      T = std::move(*It);
      Threads.erase(It);
    }
    T.join();
  }
  WatchStop.store(true);
  uint64_t One = 1;
  [[maybe_unused]] ssize_t N = ::write(WatchWakeFd, &One, sizeof One);
  if (Watcher.joinable() && Watcher.get_id() != std::this_thread::get_id()) Watcher.join();
}

}  // namespace tapkit::server
