// The session table: new sessions provisional until their page comes
// back, expiry, and room for new visitors; and a session's requests, one
// at a time.
#include "Core.h"

namespace tapkit::server {

// ---------------------------------------------------------------------------
// One session

TSession::TSession(TSessionKey AKey, const TIWApplication::TFormFactory& Factory)
    : Key(AKey),
      Id(AKey.ToString()),
      Token(TSessionKey::Random().ToString()),
      App(std::make_unique<TIWApplication>(Id, Token)) {
  App->SetFormFactory(Factory);
  LastUsed = NowTicks();
}

bool TSession::Enter(TConnection& Connection) {
  // Nobody holds it: no lock needed.
  uint32_t Free = 0;
  if (FState.compare_exchange_strong(Free, Held)) return true;
  std::lock_guard Guard(FLock);
  // Once more under the lock, as the holder may have left meanwhile.
  for (uint32_t S = FState.load();;) {
    if (!(S & Held)) {
      if (FState.compare_exchange_weak(S, S | Held)) return true;
    } else if (FState.compare_exchange_weak(S, S | Slow)) {
      break;
    }
  }
  Connection.NextWaiting = nullptr;
  if (FLastWaiting) FLastWaiting->NextWaiting = &Connection;
  else FFirstWaiting = &Connection;
  FLastWaiting = &Connection;
  return false;
}

void TSession::Leave() {
  // Nobody waits and nothing is retired: no lock needed.
  uint32_t Alone = Held;
  if (FState.compare_exchange_strong(Alone, 0)) return;
  TConnection* Next;
  bool End = false;
  {
    std::lock_guard Guard(FLock);
    Next = FFirstWaiting;
    if (Next) {
      // The next request holds the session now.
      FFirstWaiting = Next->NextWaiting;
      if (!FFirstWaiting) FLastWaiting = nullptr;
      Next->NextWaiting = nullptr;
      if (!FFirstWaiting && !FRetired) FState.store(Held);
    } else if (FRetired && App) {
      // Retired while held: it ends now, held still.
      End = true;
    } else {
      FState.store(FRetired ? Slow : 0);
    }
  }
  if (Next) return Next->Resume();
  if (!End) return;
  App.reset();
  std::lock_guard Guard(FLock);
  FState.store(Slow);
}

bool TSession::Retire() {
  std::lock_guard Guard(FLock);
  FRetired = true;
  if (FState.fetch_or(Slow) & Held) return false;
  FState.fetch_or(Held);
  return true;
}

// ---------------------------------------------------------------------------
// The table

bool TServerCore::IsIdle(const TSession& Session, int64_t Now) const {
  auto Idle = TClock::duration(Now - Session.LastUsed.load());
  return Session.Pending.load() == 0 &&
         Idle >= (Session.Established ? Settings.SessionTimeout : Settings.ProvisionalTimeout);
}

TServerCore::TSessionMap::iterator TServerCore::EndSession(TSessionMap::iterator It) {
  if (!It->second->Established) Provisional.erase(It->second->Provisional);
  Ended.push_back(std::move(It->second));
  return Sessions.erase(It);
}

// The applications of the sessions that left the table end on a loop's
// thread, as the work of a request does, each once no request holds it.
void TServerCore::RetireEnded() {
  std::vector<std::shared_ptr<TSession>> Leaving;
  {
    std::lock_guard Lock(SessionsLock);
    if (Ended.empty()) return;
    Leaving.swap(Ended);
  }
  TLoop* Here = TLoop::Current();
  TLoop& To = Here ? *Here : *Loops[0];
  for (auto& S : Leaving) To.Post({TTask::TKind::Retire, -1, nullptr, std::move(S)});
}

std::chrono::milliseconds TServerCore::SweepInterval() const {
  return std::clamp<std::chrono::milliseconds>(
      std::min(Settings.SessionTimeout, Settings.ProvisionalTimeout) / 4, std::chrono::milliseconds(10),
      std::chrono::seconds(30));
}

void TServerCore::Sweep() {
  {
    int64_t Now = NowTicks();
    std::lock_guard Lock(SessionsLock);
    for (auto It = Sessions.begin(); It != Sessions.end();) {
      if (IsIdle(*It->second, Now))
        It = EndSession(It);
      else
        ++It;
    }
  }
  RetireEnded();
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
                                                      bool& Created, bool Establish) {
  Created = false;
  std::shared_ptr<TSession> Found;
  bool Room = false, Ending;
  {
    std::lock_guard Lock(SessionsLock);
    int64_t Now = NowTicks();
    if (auto It = LiveSession(Keys, Establish, Now); It != Sessions.end()) {
      ++It->second->Pending;
      It->second->LastUsed = Now;
      Found = It->second;
    } else {
      Room = Create && MakeRoom();
    }
    Ending = !Ended.empty();
  }
  if (Ending) RetireEnded();
  if (Found || !Room) return Found;
  // Made outside the lock: the random source and the application take a while.
  auto Fresh = std::make_shared<TSession>(TSessionKey::Random(), Factory);
  Fresh->Pending = 1;
  Fresh->Home = TLoop::Current();
  {
    std::lock_guard Lock(SessionsLock);
    if (MakeRoom() && Sessions.emplace(Fresh->Key, Fresh).second) {
      Fresh->Provisional = Provisional.insert(Provisional.end(), Fresh->Key);
      Created = true;
    }
    Ending = !Ended.empty();
  }
  if (Ending) RetireEnded();
  return Created ? Fresh : nullptr;
}

bool TServerCore::FindSession(std::span<const TSessionKey> Keys, bool Establish) {
  if (Keys.empty()) return false;
  bool Live, Ending;
  {
    std::lock_guard Lock(SessionsLock);
    Live = LiveSession(Keys, Establish, NowTicks()) != Sessions.end();
    Ending = !Ended.empty();
  }
  if (Ending) RetireEnded();
  return Live;
}

void TServerCore::Establish(TSession& Session) {
  std::lock_guard Lock(SessionsLock);
  if (Session.Established) return;
  // Still in the table (a request holds it, so it has not expired).
  auto It = Sessions.find(Session.Key);
  if (It == Sessions.end() || It->second.get() != &Session) return;
  Session.Established = true;
  Provisional.erase(Session.Provisional);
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
  decltype(Sessions) All;
  std::vector<std::shared_ptr<TSession>> Leaving;
  {
    std::lock_guard Lock(SessionsLock);
    All.swap(Sessions);
    Leaving.swap(Ended);
    Provisional.clear();
  }
  for (auto& [Key, Session] : All) Session->App.reset();
  for (auto& Session : Leaving) Session->App.reset();
}

}  // namespace tapkit::server
