// The session table: new sessions provisional until their page comes
// back, expiry, and room for new visitors.
#include "Core.h"

namespace tapkit::server {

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

}  // namespace tapkit::server
