// What a request asks for: the page, posts, internal and static files,
// and the session cookie they carry.
#include "Core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include <boost/beast/core/string.hpp>

namespace tapkit::server {

namespace {

using boost::beast::iequals;

// A year: a content-hashed URL names one text for good.
constexpr std::string_view Immutable = "public, max-age=31536000, immutable";

// The routes that take a page's posts.
bool IsPostRoute(std::string_view Path) {
  return Path == TIWApplication::SubmitURL || Path == TIWApplication::CallBackURL || Path == TIWApplication::LoadedURL;
}

}  // namespace

bool TConnection::IsFormContent() {
  constexpr std::string_view Form = "application/x-www-form-urlencoded";
  std::string_view Type = Request()[bhttp::field::content_type];
  // As browsers write it, before any other way of writing it.
  if (Type == Form) return true;
  return iequals(httputil::TrimBlanks(Type.substr(0, Type.find(';'))), Form);
}

// Whether the body of a request that waits for "100 Continue" could be
// used: a post of form data to a session we have. The token travels in the
// body, so it is checked once that has come.
bool TConnection::WorthItsBody() {
  auto& Req = Request();
  std::string_view Path = Req.target().substr(0, Req.target().find('?'));
  return Req.method() == bhttp::verb::post && IsPostRoute(Path) && IsFormContent() &&
         FServer.FindSession(CookieKeys(), false);
}

std::span<const TSessionKey> TConnection::CookieKeys() {
  size_t Count = 0;
  Request().for_each(bhttp::field::cookie, [&](std::string_view Header) {
    // Other sites of the same host may set a cookie of the same name for a
    // path of their own; each one is tried.
    httputil::ForEachCookie(Header, CookieName, [&](std::string_view Value) {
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
    return Count < FKeys.size();
  });
  return std::span<const TSessionKey>(FKeys.data(), Count);
}

void TConnection::Handle() {
  FState = TState::Busy;
  FDeadline = 0;
  auto& Req = Request();
  FClose = FClose || !Req.keep_alive() || FServer.Stopping;
  FHeadOnly = false;
  FSetCookie.clear();
  ResetResponse();
  FSecure = false;
  if (FServer.Settings.TrustForwardedProto) {
    const std::string_view Proto = Req["X-Forwarded-Proto"];
    FSecure = iequals(httputil::TrimBlanks(Proto.substr(0, Proto.find(','))), "https");
  }

  std::string_view Target = Req.target();
  if (Target.empty() || Target.front() != '/') return SendError(400, "bad request target");
  std::string_view Path = Target.substr(0, Target.find('?'));
  auto Method = Req.method();
  if (!FServer.Settings.AllowedHosts.empty()) {
    if (const unsigned Refused = RefusedOrigin())
      return SendText(Refused, Refused == 421 ? "unknown host" : "cross-origin request");
  }

  if (IsPostRoute(Path)) {
    if (Method != bhttp::verb::post) {
      FAnswer.Set(bhttp::field::allow, "POST");
      return SendText(405, "method not allowed");
    }
    if (Path == TIWApplication::LoadedURL) return HandleLoaded();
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
  const TRequest& Req = Request();
  const std::string_view Host = Req[bhttp::field::host];
  if (!httputil::HostAllowed(Host, FServer.Settings.AllowedHosts)) return 421;
  if (Req.method() == bhttp::verb::post &&
      httputil::FromAnotherOrigin(Req[bhttp::field::origin], Req["Sec-Fetch-Site"], Host))
    return 403;
  return 0;
}

namespace {

// Development mode's line for a request that the application answered:
// method, path (without its query) and status, never what was posted.
void LogDevRequest(const TRequest& Req, unsigned Status, int64_t BeganTicks) {
  char Ms[32];
  std::snprintf(Ms, sizeof Ms, "%.2f ms",
                std::chrono::duration<double, std::milli>(TClock::duration(NowTicks() - BeganTicks)).count());
  std::string_view Path = Req.target().substr(0, Req.target().find('?'));
  std::cerr << "tapkit: " + std::string(Req.method_string()) + " " + std::string(Path) + " " + std::to_string(Status) +
                   ", " + Ms + "\n"
            << std::flush;
}

}  // namespace

void TConnection::PrepareApplication(TIWApplication& App) {
  std::string_view Agent = Request()[bhttp::field::user_agent];
  // A session's browser sends the same text with every request.
  if (App.Browser().UserAgent() != Agent) App.Browser().SetUserAgent(Agent);
  App.SetSecure(FSecure);
  App.SetDevMode(FServer.Settings.DevMode);
}

void TConnection::RunInSession(std::shared_ptr<TSession> Session, std::function<void()> Work) {
  FState = TState::Busy;
  FDeadline = 0;
  FWork = std::move(Work);
  FSession = std::move(Session);
  if (FSession) {
    // The session's requests run on its home loop, where what they touch
    // stays at hand; the connection stays there for its next ones.
    TLoop* Home = FSession->Home.load(std::memory_order_relaxed);
    if (Home && Home != FLoop && !FServer.Stopping) return FLoop->Move(*this, *Home);
    // Waits for its turn when another request of the session runs; resumed
    // on this loop then (OnResume).
    if (!FSession->Enter(*this)) return;
  }
  RunWork();
}

void TConnection::Arrive(TLoop& Home) {
  FLoop = &Home;
  if (FSession && !FSession->Enter(*this)) return;
  RunWork();
}

void TConnection::RunWork() {
  // The connection stays untouched by its loop until the work hands it
  // back, so the work may use its request and fill its answer.
  const int64_t Began = FLoop->BeginWork();
  try {
    if (FSession && !FSession->App) {
      ResetResponse();
      SetText(409, SessionExpired);
    } else {
      FWork();
    }
  } catch (const std::exception& E) {
    std::cerr << "tapkit: request failed: " << E.what() << std::endl;
    ResetResponse();
    SetText(500, "internal error");
  } catch (...) {
    std::cerr << "tapkit: request failed with an unknown exception" << std::endl;
    ResetResponse();
    SetText(500, "internal error");
  }
  FWork = nullptr;
  if (FServer.Settings.DevMode && FSession) LogDevRequest(Request(), FAnswer.Status(), Began);
  if (FSession) {
    FServer.Release(*FSession);
    std::shared_ptr<TSession> Session = std::move(FSession);
    Session->Leave();
  }
  // Taken over while the work ran: the loop's new thread writes the answer.
  if (!FLoop->EndWork(Began)) return Resume();
  Write();
}

void TConnection::HandlePage() {
  bool Created = false;
  // HEAD makes no session: the page is rendered for its length and dropped.
  auto Session = FServer.AcquireSession(CookieKeys(), !FHeadOnly, Created);
  if (!Session && FHeadOnly) {
    // Made and rendered as work, as a session's page is: a form that
    // throws is a 500, and one that takes long hands the loop over.
    return RunInSession(nullptr, [this] {
      TIWApplication App(std::string(32, '0'), std::string(32, '0'));
      App.SetFormFactory(FServer.Factory);
      // The page a GET would get: a new session's.
      App.SetNewSession(true);
      SetPage(App);
    });
  }
  if (!Session) {
    // A visitor's browser shows this, so it is a page of its own; the
    // sessions already in the table go on.
    static const std::string Busy = PlainPage("Busy", "<body><p>Too many sessions; try again later.</p></body>");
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
  RunInSession(std::move(Session), [this, Created] {
    // A new session's page says once it has loaded, which keeps the session.
    FSession->App->SetNewSession(Created);
    SetPage(*FSession->App);
  });
}

void TConnection::SetPage(TIWApplication& App) {
  PrepareApplication(App);
  FHead.clear();
  FText.clear();
  App.RenderPage(FHead, FText);
  FAnswer.SetStatus(bhttp::status::ok);
  constexpr std::string_view Html = "text/html; charset=utf-8";
  FAnswer.Set(bhttp::field::content_type, Html);
  FAnswer.Set(bhttp::field::cache_control, "no-store");
  // A page driven by taps must not be framed by another site.
  FAnswer.Set("X-Content-Type-Options", "nosniff");
  FAnswer.Set("Content-Security-Policy", "frame-ancestors 'self'");
  FAnswer.Set("X-Frame-Options", "SAMEORIGIN");
  SetCompressibleBody(Html, FHead, FText);
}

// A post's form data, its session and its token: the session, held, or
// null when the post has been answered already (a full submit's with a
// page, as the browser shows it).
std::shared_ptr<TSession> TConnection::AcceptPost(bool FullSubmit) {
  if (!IsFormContent()) {
    SendText(415, "expected application/x-www-form-urlencoded");
    return nullptr;
  }
  if (!httputil::DecodeForm(Request().body(), FFields)) {
    SendText(400, "malformed form data");
    return nullptr;
  }
  bool Created = false;
  auto Session = FServer.AcquireSession(CookieKeys(), false, Created, false);
  if (!Session) {
    if (!FullSubmit) {
      SendText(409, SessionExpired);
      return nullptr;
    }
    // A full submit is the browser's own navigation, which shows the
    // answer: it loads the page again, as the page's script does on a
    // callback's 409, and so starts a new session.
    TRequestResult Ended;
    Ended.Status = 409;
    Ended.ContentType = "text/html; charset=utf-8";
    Ended.Body = PlainPage("Session ended",
                           "<body><p>The session has ended. <a href=\"/\">Load the page again</a></p></body>",
                           "<meta http-equiv=\"refresh\" content=\"0; url=/\">");
    SetResult(Ended, false);
    Write();
    return nullptr;
  }
  const std::string* Token = nullptr;
  for (const auto& [Name, Value] : FFields)
    if (Name == formfield::Token) {
      Token = &Value;
      break;
    }
  if (!Token || !httputil::ConstantTimeEquals(*Token, Session->Token)) {
    FServer.Release(*Session);
    SendText(403, "invalid token");
    return nullptr;
  }
  // Only a post that shows the token makes a new session last.
  FServer.Establish(*Session);
  return Session;
}

// A session's post: the session's request cycle.
void TConnection::HandlePost(bool CallBack) {
  auto Session = AcceptPost(!CallBack);
  if (!Session) return;
  RunInSession(std::move(Session), [this, CallBack] {
    TIWApplication& App = *FSession->App;
    PrepareApplication(App);
    TRequestResult Result = CallBack ? App.ExecuteCallBack(FFields) : App.ExecuteSubmit(FFields);
    SetResult(Result, CallBack);
  });
}

// The page's word that it has loaded in a browser: a post with the token
// that establishes a new session (see TIWServerSettings::ProvisionalTimeout)
// and runs nothing.
void TConnection::HandleLoaded() {
  auto Session = AcceptPost(false);
  if (!Session) return;
  FServer.Release(*Session);
  // An empty 200, not a 204, which Chromium's DevTools protocol may report
  // as a failed fetch to a test watching the page's requests.
  FAnswer.SetStatus(bhttp::status::ok);
  FAnswer.Set(bhttp::field::cache_control, "no-store");
  FinishBody();
  Write();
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
    std::string_view Type =
        Result.ContentType.empty() ? std::string_view("text/xml; charset=utf-8") : std::string_view(Result.ContentType);
    FAnswer.Set(bhttp::field::content_type, Type);
    SetCompressibleBody(Type, FText);
  }
  FAnswer.Set(bhttp::field::cache_control, "no-store");
}

// A script or other compiled-in file. Under its content-hashed URL (the
// one pages name, see TIWServerInternalFiles::VersionedURL) it is cached
// for a year and never asked for again; under any other, for an hour.
void TConnection::HandleInternal(const TIWServerInternalFiles::TFile& File) {
  std::string_view Query = Request().target();
  size_t Mark = Query.find('?');
  Query = Mark == std::string_view::npos ? std::string_view() : Query.substr(Mark + 1);
  const bool Versioned = !File.ETag.empty() && Query.size() == File.ETag.size() + 2 && Query.substr(0, 2) == "v=" &&
                         Query.substr(2) == File.ETag;
  const bool Worth = FServer.Settings.Compress && TCompressor::Worth(File.ContentType, File.Data.size());
  const TCoding Coding = Worth ? TCompressor::Choose(Request()[bhttp::field::accept_encoding]) : TCoding::Identity;
  auto Answer = [this, &File, Versioned, Worth, Coding] {
    std::string_view Body = FServer.Compressor.FileBody(File, Coding);
    const bool Coded = Body.data() != File.Data.data();
    FScratch.clear();
    // Each coding is a text of its own, with a tag of its own.
    if (File.ETag.empty() || File.ETag.front() != '"') {
      FScratch.append("\"").append(File.ETag);
      if (Coded) FScratch.append("-").append(CodingName(Coding));
      FScratch.append("\"");
    } else {
      FScratch = File.ETag;
    }
    FAnswer.Set(bhttp::field::etag, FScratch);
    FAnswer.Set(bhttp::field::cache_control, Versioned ? Immutable : std::string_view("public, max-age=3600"));
    if (Worth) FAnswer.Set(bhttp::field::vary, "Accept-Encoding");
    if (!File.ETag.empty() && httputil::ETagMatches(Request()[bhttp::field::if_none_match], FScratch)) {
      FAnswer.SetStatus(bhttp::status::not_modified);
      return;
    }
    FAnswer.SetStatus(bhttp::status::ok);
    FAnswer.Set(bhttp::field::content_type, File.ContentType);
    if (Coded) FAnswer.Set(bhttp::field::content_encoding, CodingName(Coding));
    FAnswer.SetBody(Body);
    FinishBody();
  };
  // Coding a file the first time takes a while; it runs as work that may
  // hand the loop to another thread.
  if (Coding != TCoding::Identity) return RunInSession(nullptr, Answer);
  Answer();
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
  int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0 && (errno == EMFILE || errno == ENFILE)) {
    // The file is there; the process is out of descriptors for now.
    FAnswer.Set(bhttp::field::retry_after, "1");
    return SendText(503, "server busy");
  }
  struct stat Info {};
  if (Fd < 0 || ::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    if (Fd >= 0) ::close(Fd);
    return SendText(404, "not found");
  }
  char Tag[64];
  int N = std::snprintf(Tag, sizeof Tag, "\"%llx-%llx\"", static_cast<unsigned long long>(Info.st_size),
                        static_cast<unsigned long long>(Info.st_mtim.tv_sec) * 1000000000ull +
                            static_cast<unsigned long long>(Info.st_mtim.tv_nsec));
  std::string_view ETag(Tag, static_cast<size_t>(N));
  std::string_view Type = httputil::ContentTypeForPath(File);
  if (httputil::ETagMatches(Request()[bhttp::field::if_none_match], ETag)) {
    ::close(Fd);
    FAnswer.SetStatus(bhttp::status::not_modified);
    FAnswer.Set(bhttp::field::etag, ETag);
    return Write();
  }
  FAnswer.SetStatus(bhttp::status::ok);
  FAnswer.Set(bhttp::field::content_type, Type);
  FAnswer.Set(bhttp::field::etag, ETag);
  FAnswer.SetContentLength(static_cast<std::uint64_t>(Info.st_size));
  if (FHeadOnly) {
    ::close(Fd);
  } else {
    FFile = Fd;
    FFileOffset = 0;
    FFileLeft = static_cast<size_t>(Info.st_size);
  }
  Write();
}

}  // namespace tapkit::server
