// One connection's HTTP/1.1 framing: reading and parsing requests within
// their limits, writing answers, keep-alive, lingering close and time-outs.
#include "Core.h"

namespace tapkit::server {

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
  FParser.emplace(std::move(FRequestBody), TArenaAllocator<char>(FRequestArena),
                  !FServer.Settings.AllowedHosts.empty());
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

}  // namespace tapkit::server
