// One connection's HTTP/1.1 framing: reading requests within their limits,
// writing answers, keep-alive, lingering close and time-outs. The socket is
// watched edge-triggered: a read that leaves bytes unread, or one that
// fills the buffer, is followed by another, but after one that drained the
// socket the connection waits for the next event instead of asking again.
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Core.h"

namespace tapkit::server {

namespace {

constexpr size_t MinReadRoom = 2048;
constexpr size_t FirstBuffer = 4096;
// Zero bytes kept past what was received, where the reader's scans stop.
constexpr size_t Sentinels = 4;
// An answer written at once goes on to read the next request from within
// the reading of the last one; a pipeline of thousands would nest that
// deep. Past this depth the next request is read from the loop's tasks.
constexpr int MostNestedReads = 16;
thread_local int tNestedReads = 0;

}  // namespace

std::span<const iovec, 3> TAnswer::Finish(std::string& Out, bool KeepAlive) {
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
  FParts[0] = {Out.data(), Out.size()};
  return std::span<const iovec, 3>(FParts);
}

TConnection::TConnection(TLoop& Loop, int Fd) : FLoop(&Loop), FServer(Loop.Core), FFd(Fd) {}

TConnection::~TConnection() {
  SetIdle(false);
  if (FFd >= 0) ::close(FFd);
  if (FFile >= 0) ::close(FFile);
}

void TConnection::Begin() { ReadRequest(false); }

void TConnection::SetIdle(bool Idle) {
  if ((FIdleSince != 0) == Idle) return;
  FIdleSince = Idle ? FLoop->Now() : 0;
  // Only the loop's thread writes the count; others only read it.
  size_t Count = FLoop->IdleCount.load(std::memory_order_relaxed);
  FLoop->IdleCount.store(Idle ? Count + 1 : Count - 1, std::memory_order_relaxed);
}

void TConnection::OnEvents(uint32_t Events) {
  if (Events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) FReadable = true;
  // Its end (or an error) stays to be read after the last bytes, with no
  // event of its own.
  if (Events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) FPeerEnded = true;
  if (Events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) FWritable = true;
  switch (FState) {
    case TState::Reading:
      return Parse();
    case TState::Writing:
      return Send();
    case TState::Lingering:
      return Drain();
    case TState::Busy:
    case TState::Closed:
      return;
  }
}

void TConnection::OnServerStop() {
  // A connection waiting for a request is closed at once; one serving a
  // request closes after its answer.
  if (FState == TState::Reading || FState == TState::Lingering) Close();
}

bool TConnection::ShedIfIdle() {
  if (FState != TState::Reading || FInBegin != FInEnd || FReader.GotSome()) return false;
  Close();
  return true;
}

void TConnection::CheckDeadline(int64_t Now) {
  if (FDeadline && Now >= FDeadline &&
      (FState == TState::Reading || FState == TState::Writing || FState == TState::Lingering))
    Close();
}

void TConnection::SetDeadline(std::chrono::milliseconds Within) {
  FDeadline = FLoop->Now() + std::chrono::nanoseconds(Within).count();
}

void TConnection::ReadRequest(bool AfterAnswer) {
  if (FServer.Stopping) return Close();
  FState = TState::Reading;
  FClose = false;
  if (FInBegin == FInEnd) {
    FInBegin = FInEnd = 0;
    if (FInCapacity > KeptCapacity) {
      FIn.reset();
      FInCapacity = 0;
    }
    if (AfterAnswer) SetIdle(true);
  }
  if (FRequest.body().capacity() > KeptCapacity) std::string().swap(FRequest.body());
  if (FEncoded.capacity() > KeptCapacity) std::string().swap(FEncoded);
  FReader.Reset(FRequest, FServer.Settings.MaxHeaderBytes, FServer.Settings.MaxBodyBytes);
  // It covers the body as well.
  SetDeadline(FServer.Settings.ReadTimeout);
  if (tNestedReads >= MostNestedReads) {
    // Busy meanwhile, so that nothing closes the connection under the task.
    FState = TState::Busy;
    FReadNext = true;
    return Resume();
  }
  Parse();
}

// Reads what the buffer holds, then what the socket has, until the request
// is whole (or wrong), or the socket has nothing more for now.
void TConnection::Parse() {
  struct TNested {
    TNested() { ++tNestedReads; }
    ~TNested() { --tNestedReads; }
  } Nested;
  for (;;) {
    TRequestReader::TStatus Status;
    if (FIn) std::memset(FIn.get() + FInEnd, 0, Sentinels);
    FInBegin += FReader.Read(std::string_view(FIn.get() + FInBegin, FInEnd - FInBegin), Status);
    switch (Status) {
      case TRequestReader::TStatus::Error:
        return OnReadError(FReader.ErrorStatus(), FReader.ErrorText());
      case TRequestReader::TStatus::Done:
        return Handle();
      case TRequestReader::TStatus::Head:
        if (!OnHead()) return;
        continue;
      case TRequestReader::TStatus::NeedMore:
        break;
    }
    if (!ReadMore()) return;
  }
}

// False when there is nothing to read now (the next event goes on) or the
// connection has ended.
bool TConnection::ReadMore() {
  if (!FReadable) return false;
  if (FInBegin == FInEnd) FInBegin = FInEnd = 0;
  if (FInCapacity - FInEnd < MinReadRoom) {
    if (FInBegin > 0) {
      std::memmove(FIn.get(), FIn.get() + FInBegin, FInEnd - FInBegin);
      FInEnd -= FInBegin;
      FInBegin = 0;
    }
    if (FInCapacity - FInEnd < MinReadRoom) {
      size_t Capacity = std::max(FirstBuffer, FInCapacity * 2);
      auto Bigger = std::make_unique<char[]>(Capacity + Sentinels);
      if (FInEnd) std::memcpy(Bigger.get(), FIn.get(), FInEnd);
      FIn = std::move(Bigger);
      FInCapacity = Capacity;
    }
  }
  const size_t Room = FInCapacity - FInEnd;
  for (;;) {
    ssize_t N = ::recv(FFd, FIn.get() + FInEnd, Room, 0);
    if (N > 0) {
      FInEnd += static_cast<size_t>(N);
      // Less than there was room for: the socket is empty, and the next
      // bytes to come bring an event.
      if (static_cast<size_t>(N) < Room) FReadable = FPeerEnded;
      SetIdle(false);
      return true;
    }
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      FReadable = false;
      return false;
    }
    // The end of the stream, or a reset: no request is whole by it, so
    // nobody is left to answer.
    Close();
    return false;
  }
}

// The head is read and a body follows. False when the request is handled
// without it, or a 100 Continue goes first.
bool TConnection::OnHead() {
  // An HTTP/1.0 client knows no interim answer and would take it for the
  // final one: its expectation is ignored.
  if (Request().version() < 11 || !boost::beast::iequals(Request()[bhttp::field::expect], "100-continue"))
    return true;
  // Answered without the body, which is then not read but drained.
  if (!WorthItsBody()) {
    FClose = true;
    Handle();
    return false;
  }
  FContinueThenBody = true;
  WriteRaw(Continue100);
  return false;
}

void TConnection::OnReadError(unsigned Status, std::string_view Text) {
  if (FState == TState::Closed) return;
  if (Status) return SendError(Status, Text);
  Close();
}

void TConnection::ResetResponse() {
  if (FFile >= 0) ::close(FFile);
  FFile = -1;
  FFileLeft = 0;
  FAnswer.Reset(FRequest.version());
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

void TConnection::SetCompressibleBody(std::string_view Type, std::string_view A, std::string_view B) {
  if (FServer.Settings.Compress && TCompressor::Worth(Type, A.size() + B.size())) {
    FAnswer.Set(bhttp::field::vary, "Accept-Encoding");
    TCoding Coding = TCompressor::Choose(Request()[bhttp::field::accept_encoding]);
    if (Coding != TCoding::Identity && TCompressor::Compress(Coding, A, B, FEncoded)) {
      FAnswer.Set(bhttp::field::content_encoding, CodingName(Coding));
      FAnswer.SetBody(FEncoded);
      return FinishBody();
    }
  }
  FAnswer.SetBody(A, B);
  FinishBody();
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
  if (!FSetCookie.empty()) FAnswer.Set(bhttp::field::set_cookie, FSetCookie);
  auto Parts = FAnswer.Finish(FAnswerHead, !FClose);
  std::copy(Parts.begin(), Parts.end(), FOut.begin());
  FOutIndex = 0;
  FOutCount = 3;
  Send();
}

void TConnection::WriteRaw(std::string_view Bytes) {
  FState = TState::Writing;
  SetDeadline(FServer.Settings.ReadTimeout);
  FOut[0] = {const_cast<char*>(Bytes.data()), Bytes.size()};
  FOutIndex = 0;
  FOutCount = 1;
  Send();
}

void TConnection::Send() {
  for (;;) {
    while (FOutIndex < FOutCount && FOut[static_cast<size_t>(FOutIndex)].iov_len == 0) ++FOutIndex;
    if (FOutIndex == FOutCount) break;
    if (!FWritable) return;
    msghdr Message{};
    Message.msg_iov = &FOut[static_cast<size_t>(FOutIndex)];
    Message.msg_iovlen = static_cast<size_t>(FOutCount - FOutIndex);
    ssize_t N = ::sendmsg(FFd, &Message, MSG_NOSIGNAL);
    if (N < 0) {
      if (Unsent() == TUnsent::Again) continue;
      return;
    }
    for (size_t Left = static_cast<size_t>(N); Left;) {
      iovec& Part = FOut[static_cast<size_t>(FOutIndex)];
      size_t Took = std::min(Left, Part.iov_len);
      Part.iov_base = static_cast<char*>(Part.iov_base) + Took;
      Part.iov_len -= Took;
      Left -= Took;
      if (Part.iov_len == 0) ++FOutIndex;
    }
  }
  while (FFileLeft > 0) {
    if (!FWritable) return;
    ssize_t N = ::sendfile(FFd, FFile, &FFileOffset, std::min<size_t>(FFileLeft, size_t(1) << 20));
    if (N < 0) {
      if (Unsent() == TUnsent::Again) continue;
      return;
    }
    // The file got shorter than its length said.
    if (N == 0) return Close();
    FFileLeft -= static_cast<size_t>(N);
  }
  OnWritten();
}

// After a write that failed: try again at once (a signal), wait for the
// socket to take more, or the connection has failed and is closed.
TConnection::TUnsent TConnection::Unsent() {
  if (errno == EINTR) return TUnsent::Again;
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    FWritable = false;
    return TUnsent::Wait;
  }
  Close();
  return TUnsent::Failed;
}

void TConnection::OnWritten() {
  if (FContinueThenBody) {
    FContinueThenBody = false;
    FState = TState::Reading;
    SetDeadline(FServer.Settings.ReadTimeout);
    return Parse();
  }
  if (FFile >= 0) ::close(FFile);
  FFile = -1;
  FSetCookie.clear();
  if (FClose) return Linger();
  ReadRequest(true);
}

void TConnection::Linger() {
  // Closing with unread bytes would reset the connection and could destroy
  // the answer before the client reads it; take what is still coming first.
  FState = TState::Lingering;
  ::shutdown(FFd, SHUT_WR);
  SetDeadline(std::min<std::chrono::milliseconds>(FServer.Settings.ReadTimeout, std::chrono::seconds(1)));
  FDrained = 0;
  Drain();
}

void TConnection::Drain() {
  if (!FIn) {
    FIn = std::make_unique<char[]>(FirstBuffer + Sentinels);
    FInCapacity = FirstBuffer;
  }
  while (FReadable) {
    ssize_t N = ::recv(FFd, FIn.get(), FInCapacity, 0);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      FReadable = false;
      return;
    }
    if (N <= 0) return Close();
    FDrained += static_cast<size_t>(N);
    if (FDrained > FServer.Settings.MaxBodyBytes + FServer.Settings.MaxHeaderBytes) return Close();
    if (static_cast<size_t>(N) < FInCapacity) FReadable = FPeerEnded;
  }
}

void TConnection::Close() {
  if (FState == TState::Closed) return;
  FState = TState::Closed;
  SetIdle(false);
  // Closing takes the socket out of the loop's epoll set as well.
  ::close(FFd);
  FFd = -1;
  if (FFile >= 0) ::close(FFile);
  FFile = -1;
  FLoop->Closed(*this);
}

void TConnection::Resume() { FLoop->Post({TTask::TKind::Resume, -1, this, nullptr}); }

void TConnection::OnResume() {
  if (FReadNext) {
    FReadNext = false;
    FState = TState::Reading;
    return Parse();
  }
  if (FWork) return RunWork();
  Write();
}

}  // namespace tapkit::server
