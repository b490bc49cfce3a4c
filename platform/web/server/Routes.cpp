// What a request asks for: the page, posts, internal and static files,
// and the session cookie they carry.
#include "Core.h"

#include <cstdio>
#include <iostream>

#include "../HttpUtil.h"

namespace tapkit::server {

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

std::span<const TSessionKey> TConnection::CookieKeys() {
  auto& Req = Request();
  size_t Count = 0;
  for (auto It = Req.find(bhttp::field::cookie); It != Req.end() && It->name() == bhttp::field::cookie; ++It) {
    // Other sites of the same host may set a cookie of the same name for a
    // path of their own; each one is tried.
    httputil::ForEachCookieValue(It->value(), CookieName, [&](std::string_view Value) {
      // Another process's session (behind the same proxy) is none of ours.
      if (const std::string& Instance = FServer.Settings.Instance; !Instance.empty()) {
        if (Value.size() <= Instance.size() || Value.substr(0, Instance.size()) != Instance ||
            Value[Instance.size()] != '.')
          return true;
        Value.remove_prefix(Instance.size() + 1);
      }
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
  if (!FServer.Settings.AllowedHosts.empty()) {
    if (const unsigned Refused = RefusedOrigin())
      return SendText(Refused, Refused == 421 ? "unknown host" : "cross-origin request");
  }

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
  if (const auto* File = TIWServerInternalFiles::Find(Path)) {
    // The site's own icon, in its static folder, goes before the default one.
    fs::path Own;
    if (Path != TIWApplication::IconURL || FServer.StaticRoot.empty() ||
        httputil::ResolveStaticPath(FServer.StaticRoot, Path, Own) != httputil::TStaticLookup::Found)
      return HandleInternal(*File);
  }
  if (!FServer.StaticRoot.empty()) return HandleStatic(Path);
  SendText(404, "not found");
}

unsigned TConnection::RefusedOrigin() {
  auto& Req = Request();
  // By find, not operator[]: more uses of that keep the compiler from
  // inlining it where every request reads a field.
  const auto Field = [&Req](auto Name) {
    auto It = Req.find(Name);
    return It == Req.end() ? std::string_view() : std::string_view(It->value());
  };
  const std::string_view Host = Field(bhttp::field::host);
  if (!httputil::HostAllowed(Host, FServer.Settings.AllowedHosts)) return 421;
  if (Req.method() == bhttp::verb::post &&
      httputil::FromAnotherOrigin(Field(bhttp::field::origin), Field(std::string_view("Sec-Fetch-Site")), Host))
    return 403;
  return 0;
}

namespace {

// Development mode's line for a request that the application answered:
// method, path (without its query) and status, never what was posted.
void LogDevRequest(const TRequest& Req, unsigned Status, TClock::time_point Start) {
  char Ms[32];
  std::snprintf(Ms, sizeof Ms, "%.2f ms", std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
  std::string_view Path = Req.target().substr(0, Req.target().find('?'));
  std::cerr << "tapkit: " + std::string(Req.method_string()) + " " + std::string(Path) + " " + std::to_string(Status) +
                   ", " + Ms + "\n"
            << std::flush;
}

}  // namespace

void TConnection::PrepareApplication(TIWApplication& App) {
  auto& Req = Request();
  App.Browser().SetUserAgent(Req[bhttp::field::user_agent]);
  App.SetSecure(FSecure);
  App.SetDevMode(FServer.Settings.DevMode);
}

template <class Work>
void TConnection::RunInSession(std::shared_ptr<TSession> Session, Work W) {
  TSession& S = *Session;
  // The connection stays untouched until the work hands it back, so the
  // work may use its request and fill its response from the session's strand.
  asio::dispatch(S.Strand, Bind([Session = std::move(Session), W = std::move(W)](TConnection& C) mutable {
    const auto Start = TClock::now();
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
    if (C.FServer.Settings.DevMode) LogDevRequest(C.Request(), C.FAnswer.Status(), Start);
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
    // A visitor's browser shows this, so it is a page of its own; the
    // sessions already in the table go on.
    static constexpr std::string_view Busy =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Busy</title></head>\n<body><p>Too many sessions; try again later.</p></body></html>\n";
    FAnswer.SetStatus(bhttp::status::service_unavailable);
    FAnswer.Set(bhttp::field::content_type, "text/html; charset=utf-8");
    FAnswer.Set(bhttp::field::retry_after, "60");
    FAnswer.Set(bhttp::field::cache_control, "no-store");
    FAnswer.SetBody(Busy);
    FinishBody();
    return Write();
  }
  if (Created) {
    const std::string& Instance = FServer.Settings.Instance;
    FSetCookie.reserve(CookieName.size() + Instance.size() + Session->Id.size() + 48);
    FSetCookie.append(CookieName).append("=");
    if (!Instance.empty()) FSetCookie.append(Instance).append(".");
    FSetCookie.append(Session->Id).append("; Path=/; HttpOnly; SameSite=Lax");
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
  if (!Session) {
    if (CallBack) return SendText(409, SessionExpired);
    // A full submit is the browser's own navigation, which shows the
    // answer: it loads the page again, as the page's script does on a
    // callback's 409, and so starts a new session.
    TRequestResult Ended;
    Ended.Status = 409;
    Ended.ContentType = "text/html; charset=utf-8";
    Ended.Body =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<meta http-equiv=\"refresh\" content=\"0; url=/\"><title>Session ended</title></head>\n"
        "<body><p>The session has ended. <a href=\"/\">Load the page again</a></p></body></html>\n";
    SetResult(Ended, false);
    return Write();
  }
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
  if (Result.Status != 200 && !Result.Body.empty()) {
    // An answer written whole (a failed full submit's page, development
    // mode's account of a failed handler).
    FText = std::move(Result.Body);
    FAnswer.SetStatus(static_cast<unsigned>(Result.Status));
    FAnswer.Set(bhttp::field::content_type, Result.ContentType.empty() ? TextPlain : std::string_view(Result.ContentType));
    FAnswer.SetBody(FText);
    FinishBody();
  } else if (Result.Status != 200) {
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

}  // namespace tapkit::server
