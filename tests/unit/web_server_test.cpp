/*
 * Runs the web server on loopback sockets and checks its answers, mostly through a raw client that
 * can send malformed, split or pipelined bytes. The usual path is to change Settings, call Start,
 * load the page for a cookie and token, and then post with both. Callbacks registered by the test
 * form run on the server's threads and leave what they saw in one shared record, guarded by its
 * lock, which tests also use to hold and release a handler. Servers that need tight limits, a
 * small stack or signals run in a forked child. The helper functions for forms, cookies, keys and
 * encodings are tested directly, without a socket.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>
#ifdef TAPKIT_HAVE_BROTLI
#include <brotli/decode.h>
#endif

#include "web/HttpUtil.h"
#include "rtl/Version.h"
#include "web/Server.h"
#include "web/server/Request.h"

using namespace tapkit;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// What the test form's callbacks saw.

struct TSeen {
  // Guards every other field here, since callbacks write them on server threads while the test
  // thread reads. It is not recursive, so Reset must not be called with it held.
  std::mutex Lock;
  // Signalled when Test.Hold or Test.Meet arrives and when a test sets Released. Waiters check a
  // predicate under Lock, so a change made before they begin to wait is not missed.
  std::condition_variable Changed;
  std::vector<std::string> Params;
  std::string UserAgent;
  bool Secure = false;
  // Test.Seq and Test.Slow count this up on entry and down on exit. Test.Hold only counts up, so a
  // test that holds a request twice has to call Reset in between.
  int Inside = 0;
  // The highest value Inside reached; 1 after many posts means that no two counted handlers
  // overlapped.
  int MostInside = 0;
  int Meeting = 0;
  // Lets Test.Hold go. The test that sets it must also notify Changed, or the handler sleeps until
  // its ten seconds are over.
  bool Released = false;

  // The record outlives each test because it is a static, so the fixture clears it in SetUp. Tests
  // that restart the server in a loop clear it again for each pass.
  void Reset() {
    std::lock_guard G(Lock);
    Params.clear();
    UserAgent.clear();
    Secure = false;
    Inside = MostInside = Meeting = 0;
    Released = false;
  }
};

// One record for the whole process. A forked child works on its own copy, so nothing its callbacks
// note is visible to the test in the parent.
TSeen& Seen() {
  static TSeen S;
  return S;
}

// Renders as an ordinary DIV, so the page still loads, and throws only when a full submit names it
// as the action. That gives the submit route a handler that fails.
class TFailingControl : public TIWControl {
 public:
  explicit TFailingControl(TComponent* AOwner) : TIWControl(AOwner) {}
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext&) override { return TIWHTMLTag::CreateTag("DIV"); }
  void Submit(const std::string&) override { throw std::runtime_error("submit failed on purpose"); }
};

// The form under test. Its constructor adds a label whose caption proves that the page was
// rendered, a control that fails on submit, and the callbacks that tests call by name. The
// callbacks that need the application capture it by reference, so it has to outlive them.
class TServerTestForm : public TIWAppForm {
 public:
  explicit TServerTestForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    auto* Label = new TIWLabel(this);
    Label->SetName("Greeting");
    Label->SetParent(this);
    Label->SetCaption("Hello from the test form");

    // The cast is unchecked: the form must be created with a TIWApplication as its owner.
    auto& App = static_cast<TIWApplication&>(*AOwner);
    // Replaces Params with the posted fields, one "name=value" string each, where Test.Seq and
    // Test.Thread append to it. Finding "IW_CallBack=Test.Echo" in Params therefore proves that
    // this one ran last.
    App.RegisterCallBack("Test.Echo", [&App](TStringList& Params) {
      std::lock_guard G(Seen().Lock);
      Seen().Params = Params.Items();
      Seen().UserAgent = App.UserAgent();
      Seen().Secure = App.GetSessionFlag(sfSecure);
    });
    App.RegisterCallBack("Test.Fail", [](TStringList&) { throw std::runtime_error("callback failed on purpose"); });
    // With a value that is no number the conversion throws, and its message quotes that value. The
    // logging test uses this to see that posted text does not reach the log through an exception.
    App.RegisterCallBack("Test.Convert", [](TStringList& Params) { StrToInt(Params.Values("Amount")); });
    auto* Failing = new TFailingControl(this);
    Failing->SetName("Failing");
    Failing->SetParent(this);
    // Records the posted N in the order handled and answers with it.
    App.RegisterCallBack("Test.Seq", [&App](TStringList& Params) {
      // The posted number does two jobs: its place in Params shows the order of handling, and the
      // script "seq(N);" in the answer shows which post a reply belongs to.
      std::string N = Params.Values("N");
      {
        std::lock_guard G(Seen().Lock);
        Seen().MostInside = std::max(Seen().MostInside, ++Seen().Inside);
        Seen().Params.push_back(N);
      }
      // Runs with the lock released while Inside is still counted up. A second request running at
      // the same time can then enter and raise MostInside to 2; with the lock held across this
      // point the overlap could never be seen.
      std::this_thread::yield();
      App.CallBackResponse().AddJavaScriptToExecute("seq(" + N + ");");
      std::lock_guard G(Seen().Lock);
      --Seen().Inside;
    });
    // Counts how many requests run inside at once.
    App.RegisterCallBack("Test.Slow", [](TStringList&) {
      {
        std::lock_guard G(Seen().Lock);
        Seen().MostInside = std::max(Seen().MostInside, ++Seen().Inside);
      }
      // Sleeps without the lock, so requests that wrongly ran in parallel would overlap for about
      // 30 ms and show in MostInside.
      std::this_thread::sleep_for(30ms);
      std::lock_guard G(Seen().Lock);
      --Seen().Inside;
    });
    // Holds the request until the test lets it go (or a while has passed).
    App.RegisterCallBack("Test.Hold", [](TStringList&) {
      // The wait gives the lock up while it sleeps, so other callbacks and the test can go on
      // using the record. The ten second limit keeps a failed test from blocking the server's
      // thread for good.
      std::unique_lock G(Seen().Lock);
      ++Seen().Inside;
      Seen().Changed.notify_all();
      Seen().Changed.wait_for(G, 10s, [] { return Seen().Released; });
    });
    // Notes the thread it runs on.
    App.RegisterCallBack("Test.Thread", [](TStringList&) {
      // A thread id can be printed but not converted to a string directly, hence the stream.
      std::ostringstream Id;
      Id << std::this_thread::get_id();
      std::lock_guard G(Seen().Lock);
      Seen().Params.push_back(Id.str());
    });
    // An answer long enough to be worth compressing.
    App.RegisterCallBack("Test.Big", [&App](TStringList&) {
      std::string Script;
      // Each line has 26 fixed characters plus the digits of I, so 200 lines make 5200 + 490 =
      // 5690 bytes of very repetitive text.
      for (int I = 0; I < 200; ++I) Script += "document.title = \"line " + std::to_string(I) + "\";\r";
      App.CallBackResponse().AddJavaScriptToExecute(Script);
    });
    // Waits (a while at most) for a second request to arrive at the same point.
    App.RegisterCallBack("Test.Meet", [](TStringList&) {
      // Waiting releases the lock, which is what lets the second request enter and count itself.
      // Its notify then wakes the first, as Meeting has reached 2.
      std::unique_lock G(Seen().Lock);
      ++Seen().Meeting;
      Seen().Changed.notify_all();
      Seen().Changed.wait_for(G, 5s, [] { return Seen().Meeting >= 2; });
    });
  }
};

// ---------------------------------------------------------------------------
// A plain socket client, so that requests can be as broken as a test needs.

struct TReply {
  // Stays 0 when no complete head arrived, whether through a timeout, a close or a reset. Tests
  // compare with 0 to say that there was no answer.
  int Status = 0;
  // A multimap, so that a field sent twice is kept twice; Header returns just one of them.
  std::multimap<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  // The last field has no CR LF here, as the search for the blank line cuts it off. Exact
  // comparisons have to allow for that.
  std::string Head;  // status line and fields as sent, without the blank line

  // The name must be given in lower case. A missing field gives an empty string, just like an
  // empty one; Has tells the two apart.
  std::string Header(const std::string& Name) const {
    auto It = Headers.find(Name);
    return It == Headers.end() ? std::string() : It->second;
  }
  bool Has(const std::string& Name) const { return Headers.count(Name) != 0; }
};

// One connection to the server. Bytes that arrive beyond the current answer stay in FIn for the
// next Read, so answers to pipelined requests are read by calling Read repeatedly. The object owns
// its descriptor and cannot be copied, since two owners would close it twice.
class TClient {
 public:
  // MayBeRefused: by a server that is stopping; the client then reads nothing.
  explicit TClient(unsigned short Port, bool MayBeRefused = false) {
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(Port);
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection is recorded as a test failure but does not throw, so the object still
    // exists; its sends then do nothing and Read returns Status 0.
    if (::connect(FFd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 && !MayBeRefused)
      ADD_FAILURE() << "cannot connect";
  }
  // After Reset the descriptor is -1 and this close merely fails.
  ~TClient() { ::close(FFd); }
  TClient(const TClient&) = delete;

  // A send may take only part of the data, so the rest is offered again until nothing is left.
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test program. An error just stops the sending, since the server may rightly
  // close early; the test notices it by the missing answer.
  void Send(std::string_view Data) {
    while (!Data.empty()) {
      ssize_t N = ::send(FFd, Data.data(), Data.size(), MSG_NOSIGNAL);
      if (N <= 0) return;
      Data.remove_prefix(static_cast<size_t>(N));
    }
  }

  // Closes only the sending half. The server sees the end of input, while its answers can still be
  // read.
  void EndSending() { ::shutdown(FFd, SHUT_WR); }
  // Closes with a reset, as a client that gives up does, whatever is unread.
  void Reset() {
    // Lingering switched on with a time of zero makes close drop unsent data and send a reset
    // instead of the normal closing exchange.
    linger Now{1, 0};
    ::setsockopt(FFd, SOL_SOCKET, SO_LINGER, &Now, sizeof Now);
    ::close(FFd);
    // Without this the destructor would close the same number again, which another thread may by
    // then have been given for a connection of its own.
    FFd = -1;
  }

  // One response; Status stays 0 when the connection ends first.
  TReply Read(bool HeadRequest = false) {
    // Collects bytes until the blank line, parses the head, and then takes as many body bytes as
    // Content-Length says. Chunked answers are not understood, as no test needs them.
    TReply R;
    size_t End;
    while ((End = FIn.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return R;
    std::string Head = FIn.substr(0, End);
    FIn.erase(0, End + 4);
    R.Head = Head;
    std::istringstream Lines(Head);
    std::string Line;
    std::getline(Lines, Line);
    // "HTTP/1.1 200" is 12 characters: the version and a blank fill the first nine, and the status
    // follows in the next three. A shorter line leaves Status at 0.
    if (Line.size() < 12) return R;
    R.Status = std::stoi(Line.substr(9, 3));
    while (std::getline(Lines, Line)) {
      // getline splits at the line feed and leaves the carriage return at the end of the line.
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      auto Colon = Line.find(':');
      if (Colon == std::string::npos) continue;
      std::string Name = Line.substr(0, Colon);
      for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
      R.Headers.emplace(Name, Line.substr(Line.find_first_not_of(' ', Colon + 1)));
    }
    // An answer without the field counts as having no body. That is what lets an interim 100 or a
    // 304 be read without waiting for bytes that never come.
    size_t Length = R.Has("content-length") ? std::stoul(R.Header("content-length")) : 0;
    // The answer to a HEAD announces the length of a body it does not send. Waiting for it would
    // run into the timeout, or swallow the next answer on the connection. The announced value can
    // still be read from Headers.
    if (HeadRequest) Length = 0;
    // If the connection ends first, Body holds only what came; Status alone does not show that it
    // was cut short.
    while (FIn.size() < Length)
      if (!Fill()) break;
    R.Body = FIn.substr(0, Length);
    FIn.erase(0, std::min(Length, FIn.size()));
    return R;
  }

  // One exchange on the open connection. Pass HeadRequest for a HEAD, as Read cannot see which
  // method was sent.
  TReply Request(const std::string& Text, bool HeadRequest = false) {
    Send(Text);
    return Read(HeadRequest);
  }

  // True when the server ends the connection (within a generous wait).
  bool ClosedByServer() {
    // Reads and discards whatever still arrives until the end. An orderly close and a reset both
    // count as closed; only ten seconds of silence give false. Since data is thrown away, an
    // answer that matters has to be read first.
    for (;;) {
      pollfd P{FFd, POLLIN, 0};
      if (::poll(&P, 1, 10000) <= 0) return false;
      char Buffer[4096];
      ssize_t N = ::recv(FFd, Buffer, sizeof Buffer, 0);
      if (N <= 0) return true;
    }
  }

 private:
  // Appends whatever the socket has, up to 16 KB a call. False stands for a timeout, an end and an
  // error alike. The ten second limit on the poll keeps a server that never answers from hanging
  // the whole run.
  bool Fill() {
    pollfd P{FFd, POLLIN, 0};
    if (::poll(&P, 1, 10000) <= 0) return false;
    char Buffer[16384];
    ssize_t N = ::recv(FFd, Buffer, sizeof Buffer, 0);
    if (N <= 0) return false;
    FIn.append(Buffer, static_cast<size_t>(N));
    return true;
  }

  int FFd = -1;
  // Received bytes that no Read has used yet.
  std::string FIn;
};

// Asks by connecting once and closing at once. While the server still listens, each call therefore
// gives it a connection that sends nothing.
bool Refuses(unsigned short Port) {
  int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool Refused = ::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0;
  ::close(Fd);
  return Refused;
}

std::string Repeat(std::string_view Text, size_t Times) {
  std::string Out;
  for (size_t I = 0; I < Times; ++I) Out += Text;
  return Out;
}

// A post whose body, as a server that ignored Framing would read it, is a
// second request.
std::string Smuggling(const std::string& Framing) {
  // There is no second Content-Length beyond what Framing brings, so a server that passed over
  // Framing would take the body as empty and answer "GET /smuggled" as a request of its own. Tests
  // detect that by reading once more after the error.
  return "POST /$/callback HTTP/1.1\r\nHost: x\r\n" + Framing + "\r\n" + "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
}

// Extra must consist of whole field lines, each with its CR LF, because the CR LF added after it
// is the blank line that ends the head.
std::string GetText(const std::string& Path, const std::string& Extra = "") {
  return "GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Extra + "\r\n";
}

// The length is taken from Body, so the framing is right even when the content is malformed. Extra
// follows the same rule as in GetText.
std::string PostText(const std::string& Path, const std::string& Body, const std::string& Extra = "",
                     const std::string& Type = "application/x-www-form-urlencoded") {
  return "POST " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + Type +
         "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n" + Extra + "\r\n" + Body;
}

// A page view: the cookie header to send back and the page's token.
struct TPage {
  // The complete field line, from "Cookie: " to its CR LF, so that it can be passed as Extra and
  // joined with other fields. Some tests cut the value out again by fixed offsets and rely on this
  // form.
  std::string Cookie;
  std::string Token;
};

// Keeps "name=value" and drops the attributes from the first semicolon on, as a browser does when
// it sends a cookie back. Without a Set-Cookie field the result is empty.
std::string CookieOf(const TReply& R) {
  std::string SetCookie = R.Header("set-cookie");
  return SetCookie.substr(0, SetCookie.find(';'));
}

// Gives each test a server of its own with the test form as its main form, not started yet, so
// that a test can change Settings first. Get and CallBack open a new connection each time; only
// the cookie ties their requests to a session.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Seen().Reset();
    // Port 0 lets the system choose a free port, so runs side by side do not collide. Start
    // returns the port chosen, and the fixture keeps it in Port for its clients.
    Server.Settings().Port = 0;
    Server.Settings().Quiet = true;
    Server.SetMainForm<TServerTestForm>();
  }
  // Also reached when a test has stopped the server itself or never started it, so Stop has to be
  // harmless on a server that is not running.
  void TearDown() override { Server.Stop(); }

  unsigned short Start() { return Port = Server.Start(); }

  TReply Get(const std::string& Path, const std::string& Extra = "") {
    TClient C(Port);
    return C.Request(GetText(Path, Extra));
  }

  // Loads the page without a cookie, which starts a new session, and takes the cookie from the
  // head and the token from the hidden field in the body. The checks do not end the test, since
  // the fatal assertions cannot be used in a function that returns a value; a failure leaves Token
  // empty.
  TPage OpenPage() {
    TReply R = Get("/");
    EXPECT_EQ(R.Status, 200);
    TPage P;
    P.Cookie = "Cookie: " + CookieOf(R) + "\r\n";
    std::smatch M;
    if (std::regex_search(R.Body, M, std::regex("IW_Token\"[^>]*value=\"([0-9a-f]+)\""))) P.Token = M[1];
    EXPECT_EQ(P.Token.size(), 32u);
    return P;
  }

  // Posts with the page's cookie, but the token has to be part of Body. That way tests can leave
  // it out or send a wrong one.
  TReply CallBack(const TPage& P, const std::string& Body) {
    TClient C(Port);
    return C.Request(PostText("/$/callback", Body, P.Cookie));
  }

  // After a bad request the server must still serve the page.
  void ExpectServing() {
    TReply R = Get("/");
    EXPECT_EQ(R.Status, 200);
    EXPECT_NE(R.Body.find("Hello from the test form"), std::string::npos);
  }

  TIWServer Server;
  unsigned short Port = 0;
};

// ---------------------------------------------------------------------------
// Helpers

TEST(HttpUtil, DecodesFormData) {
  // In "a=1&&flag&=v&b=" the empty piece between the two ampersands is skipped, "flag" gets an
  // empty value and "=v" an empty name. Escapes are decoded after the splitting, so "a%3Db%26c"
  // remains a single value, "a=b&c".
  struct TCase {
    std::string Body;
    TFormFields Fields;
  } Cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=1&&flag&=v&b=", {{"a", "1"}, {"flag", ""}, {"", "v"}, {"b", ""}}},
      {"a+b=c%20d+e", {{"a b", "c d e"}}},
      {"x=%41%4a%4A&&flag&=v", {{"x", "AJJ"}, {"flag", ""}, {"", "v"}}},
      {"k=a%3Db%26c", {{"k", "a=b&c"}}},
      {"", {}},
  };
  // Starts with fields from elsewhere and is reused for each case, to show that the result
  // replaces what was there instead of adding to it.
  TFormFields Out{{"left", "over"}, {"from", "before"}, {"a", "b"}};
  for (const auto& C : Cases) {
    EXPECT_TRUE(httputil::DecodeForm(C.Body, Out)) << C.Body;
    EXPECT_EQ(Out, C.Fields) << C.Body;
  }
  // An escape cut off at the end or with a character that is no hex digit fails the whole body, in
  // a name as well as in a value. What Out holds afterwards is not checked.
  for (std::string Bad : {"a=%", "a=%4", "a=%zz", "%g0=1", "a=1&b=%2"}) EXPECT_FALSE(httputil::DecodeForm(Bad, Out)) << Bad;
}

TEST(HttpUtil, PercentDecodesRunsAndEscapes) {
  // "%2B" gives a plus sign even where a plus means a blank, as decoded characters are not looked
  // at again. The longer rows place escapes at, before and across multiples of eight bytes, where
  // code working on whole words could go wrong.
  struct TCase {
    std::string_view In;
    bool PlusAsSpace, Ok;
    std::string Out;
  } Cases[] = {
      {"plain", true, true, "plain"},
      {"a+b%2B", true, true, "a b+"},
      {"a+b%2B", false, true, "a+b+"},
      {"%41", false, true, "A"},
      {"end%7e", false, true, "end~"},
      {"%%41", false, false, ""},
      {"ab%4", false, false, "ab"},
      {"ab%", false, false, "ab"},
      {"", true, true, ""},
      // Longer texts: escapes anywhere in and across eight-byte words.
      {"0123456789abcdef%41%42+rest+of+it%7e", true, true, "0123456789abcdefAB rest of it~"},
      {"1234567%41234567+%2B1234567", false, true, "1234567A234567++1234567"},
      {"12345678%2a12345678+", true, true, "12345678*12345678 "},
      {"%2F%2f%2F%2f%2F%2f%2F%2f", false, true, "////////"},
      {"abcdefghijklmnop%4", false, false, ""},
      {"abcdefghijklmnop%zz0123456789", false, false, ""},
  };
  std::string Out = "left over";
  for (const auto& C : Cases) {
    EXPECT_EQ(httputil::PercentDecode(C.In, Out, C.PlusAsSpace), C.Ok) << C.In;
    // The text is compared only on success. After a failure the caller can rely on the return
    // value alone, so the Out column of failing rows is not used.
    if (C.Ok) {
      EXPECT_EQ(Out, C.Out) << C.In;
    }
  }
}

// Posted text reaches controls as valid UTF-8, whatever bytes were sent.
TEST(HttpUtil, DecodedTextIsValidUTF8) {
  // U+FFFD, the replacement character, as UTF-8.
  const std::string R = "\xEF\xBF\xBD";
  // How many replacements appear depends on how far a sequence was valid. E2 82 begins a proper
  // three-byte character, so it counts as one damaged part. E0 80 AF goes wrong at its second
  // byte, as 80 may not follow E0, so each of its three bytes is replaced. The literal "a\xFF" "b"
  // is written in two pieces because b is a hex digit and would otherwise become part of the
  // escape.
  struct TCase {
    std::string In, Out;
  } Cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a" + R + "b"},
      {"\x80\xBF", R + R},                            // stray continuations
      {"\xC3", R},                                     // cut off
      {"\xE2\x82", R},                                 // one part, one replacement
      {"\xE2\x82x", R + "x"},
      {"\xC0\xAF", R + R},                            // overlong
      {"\xE0\x80\xAF", R + R + R},
      {"\xED\xA0\x80", R + R + R},                    // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},            // past U+10FFFF
      {"\xF0\x9F\x98", R},
      {std::string("\0\x01", 2), std::string("\0\x01", 2)},  // controls are the escapes' job
  };
  for (const auto& C : Cases) {
    std::string Text = C.In;
    httputil::MakeValidUTF8(Text);
    EXPECT_EQ(Text, C.Out) << C.In;
  }
  TFormFields Fields;
  // The repair comes after the percent decoding and covers names too: the lone %C3 used as a name
  // turns into one replacement character.
  ASSERT_TRUE(httputil::DecodeForm("v=%FF%01ok&%C3=%E2%82%AC", Fields));
  EXPECT_EQ(Fields, (TFormFields{{"v", R + "\x01ok"}, {R, "\xE2\x82\xAC"}}));
}

// Field names are read in any case, and only a whole name matches: one
// that differs in its first, a middle or its last letter from a field the
// server reads is some other field.
TEST(RequestReader, FieldNamesMatchInAnyCaseAndWhole) {
  // Each misspelled name has the same length as the real one, Accept-Language and Accept-Encoding
  // included, so a comparison that trusted the length or only some of the letters would show up
  // here.
  struct TCase {
    std::string Line;
    std::string_view Name;
    std::string Value;  // empty: not read as Name
  } Cases[] = {
      {"host: a", "Host", "a"},
      {"HOST: a", "Host", "a"},
      {"Hosu: a", "Host", ""},
      {"Gost: a", "Host", ""},
      {"cOOKIE: k=v", "Cookie", "k=v"},
      {"Cookid: k=v", "Cookie", ""},
      {"CONTENT-TYPE: text/plain", "Content-Type", "text/plain"},
      {"Content-Typf: text/plain", "Content-Type", ""},
      {"sec-fetch-site: cross-site", "Sec-Fetch-Site", "cross-site"},
      {"Sec-Fetch-Mode: cors", "Sec-Fetch-Site", ""},
      {"Sec-Fetch-Sitf: cross-site", "Sec-Fetch-Site", ""},
      {"accept-ENCODING: gzip", "Accept-Encoding", "gzip"},
      {"Accept-Language: en", "Accept-Encoding", ""},
      {"x-forwarded-proto: https", "X-Forwarded-Proto", "https"},
      {"X-Forwarded-Prots: https", "X-Forwarded-Proto", ""},
  };
  for (const TCase& C : Cases) {
    std::string Head = "GET / HTTP/1.1\r\n" + C.Line + "\r\n";
    // An HTTP/1.1 request needs a Host field to be accepted, so one is added unless the row is
    // about Host itself.
    if (C.Name != "Host") Head += "Host: h\r\n";
    Head += "\r\n";
    // Taken before the zero bytes are appended. The view given to the reader ends at the blank
    // line, while the zeros lie in memory just behind it.
    const size_t Size = Head.size();
    Head.append(4, '\0');  // what the reader's scans stop at
    server::TRequest Request;
    server::TRequestReader Reader;
    Reader.Reset(Request, 8192, 8192);
    server::TRequestReader::TStatus Status;
    const size_t Used = Reader.Read(std::string_view(Head.data(), Size), Status);
    // A misspelled Host leaves the request without one, so the reader reports an error and there
    // is no field to compare.
    if (C.Name == "Host" && C.Value.empty()) {
      EXPECT_EQ(Status, server::TRequestReader::TStatus::Error) << C.Line;  // no Host field
      continue;
    }
    EXPECT_EQ(Status, server::TRequestReader::TStatus::Done) << C.Line;
    // The head has no body after it, so the reader must have used exactly all of it.
    EXPECT_EQ(Used, Size) << C.Line;
    EXPECT_EQ(Request[C.Name], C.Value) << C.Line;
  }
}

TEST(HttpUtil, CookiesTagsAndKeys) {
  // The blank after "abc" is dropped, quotes around a value are removed, and a cookie whose name
  // merely begins with the wanted one is passed over.
  EXPECT_EQ(httputil::CookieValue("a=1; tapkit_session=abc ; b=2", "tapkit_session"), "abc");
  EXPECT_EQ(httputil::CookieValue("tapkit_session_x=1;tapkit_session=\"q\"", "tapkit_session"), "q");
  EXPECT_EQ(httputil::CookieValue("other=1", "tapkit_session"), "");
  std::vector<std::string> All;
  httputil::ForEachCookieValue("tapkit_session=a; x=1; tapkit_session=\"b\";tapkit_session=c", "tapkit_session",
                               [&](std::string_view V) {
                                 // Returning false ends the walk. After "a" one value is stored
                                 // and it goes on; after "b" there are two and it stops, so "c" is
                                 // never seen.
                                 All.emplace_back(V);
                                 return All.size() < 2;
                               });
  EXPECT_EQ(All, (std::vector<std::string>{"a", "b"}));

  // A list is searched tag by tag, the weak mark W/ is ignored, and a star matches any tag. "abcd"
  // must not match "abc", so whole tags are compared.
  EXPECT_TRUE(httputil::ETagMatches("\"x\", \"abc\"", "\"abc\""));
  EXPECT_TRUE(httputil::ETagMatches("W/\"abc\"", "\"abc\""));
  EXPECT_TRUE(httputil::ETagMatches("*", "\"abc\""));
  EXPECT_FALSE(httputil::ETagMatches("\"abcd\"", "\"abc\""));
  EXPECT_FALSE(httputil::ETagMatches("", "\"abc\""));

  auto A = httputil::TSessionKey::Random(), B = httputil::TSessionKey::Random();
  EXPECT_NE(A, B);
  httputil::TSessionKey Back;
  // A key is written as 32 hex digits and must survive the way to text and back. One digit fewer
  // is refused, and capitals are read like small letters.
  ASSERT_TRUE(httputil::TSessionKey::Parse(A.ToString(), Back));
  EXPECT_EQ(Back, A);
  EXPECT_EQ(A.ToString().size(), 32u);
  EXPECT_FALSE(httputil::TSessionKey::Parse(A.ToString().substr(1), Back));
  EXPECT_FALSE(httputil::TSessionKey::Parse(std::string(31, 'a') + "g", Back));
  std::string Upper = A.ToString();
  for (char& C : Upper) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  ASSERT_TRUE(httputil::TSessionKey::Parse(Upper, Back));
  EXPECT_EQ(Back, A);
  // The neighbours of the digits and letters, anywhere in the key.
  for (char Bad : {'/', ':', '@', 'G', '`', 'g', ' ', '\x80', '\xB0'})
    for (size_t At : {size_t(0), size_t(7), size_t(8), size_t(19), size_t(31)}) {
      // Starts from a valid key each time, so the single bad character is the only reason to
      // refuse. The places cover the first and last digit, both sides of the eighth, and one in
      // the second half. 0xB0 is the digit 0 with its top bit set, which a check on the lower
      // seven bits would let through.
      std::string Key = A.ToString();
      Key[At] = Bad;
      EXPECT_FALSE(httputil::TSessionKey::Parse(Key, Back)) << int(Bad) << " at " << At;
    }
  ASSERT_TRUE(httputil::TSessionKey::Parse("0123456789abcdefABCDEF0123456789", Back));
  // The first 16 digits form the first word and the other 16 the second, with the leftmost digit
  // as the most significant.
  EXPECT_EQ(Back, (httputil::TSessionKey{0x0123456789abcdefULL, 0xabcdef0123456789ULL}));

  // Only the results are checked here, not the time taken. Texts of different length are unequal.
  EXPECT_TRUE(httputil::ConstantTimeEquals("secret", "secret"));
  EXPECT_FALSE(httputil::ConstantTimeEquals("secret", "secreT"));
  EXPECT_FALSE(httputil::ConstantTimeEquals("secret", "secre"));
}

// ---------------------------------------------------------------------------
// Command line

char** Argv(std::vector<std::string>& Args, std::vector<char*>& Ptrs) {
  // Builds an argument array the way main receives it, with a null pointer at the end. The
  // pointers lead into the strings of Args, so Args must stay alive and unchanged while the array
  // is in use; calling it again with the same Ptrs overwrites the earlier array.
  Ptrs.clear();
  for (auto& A : Args) Ptrs.push_back(A.data());
  Ptrs.push_back(nullptr);
  return Ptrs.data();
}

TEST(ServerCommandLine, ReadsOptions) {
  // Mixes "--name value" with "--name=value", as both spellings are accepted.
  std::vector<std::string> Args{"prog", "--host", "0.0.0.0", "--port=0", "--threads", "3", "--static", ".",
                                "--session-timeout", "5", "--max-sessions=7"};
  std::vector<char*> P;
  TIWServer S(static_cast<int>(Args.size()), Argv(Args, P));
  EXPECT_EQ(S.Settings().Host, "0.0.0.0");
  EXPECT_EQ(S.Settings().Port, 0);
  EXPECT_EQ(S.Settings().Threads, 3);
  EXPECT_EQ(S.Settings().StaticFolder, ".");
  EXPECT_EQ(S.Settings().SessionTimeout, 5s);
  EXPECT_EQ(S.Settings().MaxSessions, 7u);
  EXPECT_FALSE(S.HelpRequested());

  std::vector<std::string> Help{"prog", "--help"};
  TIWServer H(2, Argv(Help, P));
  EXPECT_TRUE(H.HelpRequested());
  EXPECT_NE(TIWServer::Usage("prog").find("--session-timeout"), std::string::npos);
}

TEST(ServerCommandLine, HelpVersionAndDevelopmentMode) {
  std::vector<char*> P;
  std::vector<std::string> Help{"build/app", "--help"};
  TIWServer H(2, Argv(Help, P));
  testing::internal::CaptureStdout();
  // With --help Run prints the usage text and returns 0 without starting to serve; otherwise this
  // call would block the test.
  EXPECT_EQ(H.Run(), 0);
  const std::string Usage = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Usage, TIWServer::Usage("build/app"));
  for (const char* Option : {"--dev", "--version", "--port", "--host"}) EXPECT_NE(Usage.find(Option), std::string::npos) << Option;

  // The version line uses only the last part of the program's path, so "/opt/tapkit/bin/app"
  // becomes "app". The usage text above keeps the path as it was given.
  std::vector<std::string> Version{"/opt/tapkit/bin/app", "--version"};
  TIWServer V(2, Argv(Version, P));
  testing::internal::CaptureStdout();
  EXPECT_EQ(V.Run(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("app (tapkit ") + TapkitVersion() + ")\n");
  EXPECT_TRUE(std::regex_match(TapkitVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));

  std::vector<std::string> Plain{"app"}, Dev{"app", "--dev"}, DevValue{"app", "--dev=1"};
  EXPECT_FALSE(TIWServer(1, Argv(Plain, P)).Settings().DevMode);
  EXPECT_TRUE(TIWServer(2, Argv(Dev, P)).Settings().DevMode);
  // A plain switch takes no value, so "--dev=1" is an error rather than another way to turn it on.
  EXPECT_FALSE(TIWServer(2, Argv(DevValue, P)).OptionError().empty());
}

TEST(ServerCommandLine, RefusesBadOptions) {
  // Missing values, numbers out of range (65536 is one more than the highest port), a fraction, a
  // folder that does not exist, unknown options and stray words are all refused alike.
  const std::vector<std::vector<std::string>> Bad{
      {"--port", "http"},   {"--port", "65536"},          {"--port", "-1"},  {"--port"},
      {"--threads", "0"},   {"--session-timeout", "1.5"}, {"--max-sessions", "0"},
      {"--static", "/no/such/folder"},                     {"--verbose"},    {"extra"},
      {"--secure-cookie=yes"}, {"--provisional-timeout", "0"},
      // The name goes into a cookie value and a proxy's pattern.
      {"--instance", ""}, {"--instance", "a.b"}, {"--instance", "a;b"}, {"--instance", std::string(33, 'a')},
      {"--trust-forwarded-proto=1"}, {"--allowed-host", ""}, {"--allowed-host", "a.example/x"},
  };
  // A copy, because the program name has to be put in front. After that Args[1] is the option
  // being tried, which names the case in failure messages.
  for (auto Args : Bad) {
    Args.insert(Args.begin(), "prog");
    std::vector<char*> P;
    // A main that neither catches nor checks must still end cleanly.
    TIWServer S(static_cast<int>(Args.size()), Argv(Args, P));
    // The constructor does not throw on a bad option but remembers the message. Run then prints it
    // with the usage text and returns 2, while Start throws.
    EXPECT_FALSE(S.OptionError().empty()) << Args[1];
    testing::internal::CaptureStderr();
    EXPECT_EQ(S.Run(), 2) << Args[1];
    std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Err, "prog: " + S.OptionError() + "\n" + TIWServer::Usage("prog")) << Args[1];
    EXPECT_THROW(S.Start(), Exception) << Args[1];
  }
}

TEST(ServerCommandLine, SecureCookieAndProvisionalTimeout) {
  // --allowed-host may be given more than once and each use adds a name. The IPv6 address is
  // written here without brackets.
  std::vector<std::string> Args{"prog", "--secure-cookie", "--provisional-timeout=7", "--instance", "web-2_b",
                                "--trust-forwarded-proto", "--allowed-host", "a.example", "--allowed-host=::1"};
  std::vector<char*> P;
  TIWServer S(static_cast<int>(Args.size()), Argv(Args, P));
  EXPECT_TRUE(S.OptionError().empty()) << S.OptionError();
  EXPECT_TRUE(S.Settings().SecureCookie);
  EXPECT_EQ(S.Settings().ProvisionalTimeout, 7s);
  EXPECT_EQ(S.Settings().Instance, "web-2_b");
  EXPECT_TRUE(S.Settings().TrustForwardedProto);
  EXPECT_EQ(S.Settings().AllowedHosts, (std::vector<std::string>{"a.example", "::1"}));
}

// ---------------------------------------------------------------------------
// Start, Run and Stop

TEST_F(ServerTest, StartPrintsTheBoundAddress) {
  // The fixture keeps the server quiet, so the line is switched on again; the capture has to begin
  // before Start, which prints it.
  Server.Settings().Quiet = false;
  testing::internal::CaptureStdout();
  Start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "listening on http://127.0.0.1:" + std::to_string(Port) + "\n");
  EXPECT_NE(Port, 0);
  EXPECT_EQ(Server.Port(), Port);
}

TEST_F(ServerTest, RunReturnsOneWhenThePortIsTaken) {
  // The fixture's server holds the port, so the second one cannot bind it. Run turns that into a
  // message and exit code 1, where Start throws EAddressInUse for the caller to handle.
  Start();
  TIWServer Second;
  Second.Settings().Port = Port;
  Second.Settings().Quiet = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Second.Run(), 1);
  // Says what is wrong, who says it, and the way out.
  const std::string Err = testing::internal::GetCapturedStderr();
  // rfind with position 0 looks only at the beginning, so this asks whether the message starts
  // with the text.
  EXPECT_EQ(Err.rfind("server: port " + std::to_string(Port) + " on 127.0.0.1 is in use", 0), 0u) << Err;
  EXPECT_NE(Err.find("--port 0"), std::string::npos) << Err;
  EXPECT_THROW(Second.Start(), EAddressInUse);
}

// A server in a child process, for what a test must not do to its own
// (descriptor limits, a small stack, signals). Run runs in the child and
// gives its exit code; the port comes from the child's "listening" line, 0
// when it said something else.
struct TChildServer {
  // The caller has to end this process and wait for it, or it stays behind when the test is over.
  pid_t Pid = -1;
  unsigned short Port = 0;
};

template <class F>
TChildServer ForkServer(F Run) {
  // The child's standard output becomes this pipe, which is how the parent learns the port. fork
  // copies only the calling thread, so it is called from tests that have no server running in
  // their own process. The child leaves with _exit, so it does not run the test program's exit
  // handlers or flush its copied buffers.
  int Out[2];
  if (::pipe(Out) != 0) return {};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::dup2(Out[1], STDOUT_FILENO);
    ::close(Out[0]);
    ::_exit(Run());
  }
  ::close(Out[1]);
  // Read one byte at a time up to the first line end. The child goes on running with the pipe
  // open, so waiting for the end of the output would never finish.
  std::string Line;
  char C;
  while (Child > 0 && ::read(Out[0], &C, 1) == 1 && C != '\n') Line += C;
  ::close(Out[0]);
  std::smatch M;
  if (Child < 0 || !std::regex_match(Line, M, std::regex("listening on http://127\\.0\\.0\\.1:([0-9]+)"))) {
    // Port 0 tells the caller that there is no server. A child that did start is killed and
    // collected here, so the caller can stop at once with a fatal assertion.
    ADD_FAILURE() << "the server in a child process said: " << Line;
    if (Child > 0) {
      ::kill(Child, SIGKILL);
      ::waitpid(Child, nullptr, 0);
    }
    return {Child, 0};
  }
  return {Child, static_cast<unsigned short>(std::stoi(M[1]))};
}

TEST(ServerRun, ServesUntilSigtermThenReturnsZero) {
  // Quiet is left alone, because ForkServer needs the listening line.
  const TChildServer Child = ForkServer([] {
    TIWServer S;
    S.Settings().Port = 0;
    S.SetMainForm<TServerTestForm>();
    return S.Run();
  });
  ASSERT_NE(Child.Port, 0);
  {
    // In a block of its own, so that the connection is closed before the signal and the child has
    // no client left to wait for.
    TClient Client(Child.Port);
    EXPECT_EQ(Client.Request(GetText("/")).Status, 200);
  }
  ::kill(Child.Pid, SIGTERM);
  int Status = 0;
  ASSERT_EQ(::waitpid(Child.Pid, &Status, 0), Child.Pid);
  // SIGTERM must lead to an ordinary return from Run. A child killed by the signal would fail
  // here, before its exit code is looked at.
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}

TEST_F(ServerTest, StopClosesIdleConnectionsAndFinishesRequestsInProgress) {
  Server.Settings().Threads = 2;
  // Both times are longer than the 20 seconds allowed for the stop further down, so the stop
  // cannot succeed just by letting one of them run out.
  Server.Settings().ShutdownGrace = 30s;
  Server.Settings().ReadTimeout = 60s;
  Start();
  TPage P = OpenPage();
  // Answered once and then left open, which makes it an idle connection kept alive for a further
  // request.
  TClient Idle(Port);
  EXPECT_EQ(Idle.Request(GetText("/", P.Cookie)).Status, 200);

  TClient Busy(Port);
  Busy.Send(PostText("/$/callback", "IW_CallBack=Test.Hold&IW_Token=" + P.Token, P.Cookie));
  {
    // Waits until the handler has really been entered. Stopping earlier might catch the request
    // before it was taken up.
    std::unique_lock G(Seen().Lock);
    ASSERT_TRUE(Seen().Changed.wait_for(G, 10s, [] { return Seen().Inside > 0; }));
  }
  // Stop waits for the request in progress, and that request ends only when this test releases it,
  // so it has to run on another thread.
  auto Stopped = std::async(std::launch::async, [&] { Server.Stop(); });
  // Once the server no longer accepts, the held request may end.
  for (int I = 0; I < 1000 && Refuses(Port) == false; ++I) std::this_thread::sleep_for(5ms);
  {
    // By now new connections are refused, so the release falls into the stop itself and the answer
    // has to be finished by a server that is shutting down.
    std::lock_guard G(Seen().Lock);
    Seen().Released = true;
  }
  Seen().Changed.notify_all();
  TReply R = Busy.Read();
  EXPECT_EQ(R.Status, 200);
  // The server tells the client that no further request will be taken on this connection.
  EXPECT_EQ(R.Header("connection"), "close");
  // Neither the idle connection nor the grace period may hold the stop up.
  ASSERT_EQ(Stopped.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(Idle.ClosedByServer());
  EXPECT_EQ(Server.SessionCount(), 0u);
}

// ---------------------------------------------------------------------------
// Sessions and the page

TEST_F(ServerTest, PageCreatesASessionAndTheCookieKeepsIt) {
  Start();
  TReply First = Get("/", "User-Agent: TestPhone/1.0\r\n");
  EXPECT_EQ(First.Status, 200);
  EXPECT_EQ(First.Header("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(First.Header("cache-control"), "no-store");
  EXPECT_NE(First.Body.find("<html"), std::string::npos);
  EXPECT_NE(First.Body.find("Hello from the test form"), std::string::npos);
  // The key is 32 hex digits. There is no Secure attribute, as the request came over plain HTTP
  // and the setting is off.
  EXPECT_TRUE(std::regex_match(First.Header("set-cookie"),
                               std::regex("tapkit_session=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Lax")))
      << First.Header("set-cookie");
  EXPECT_EQ(Server.SessionCount(), 1u);

  // Another cookie in front shows that the session's one is found by name and not by position.
  std::string Cookie = "Cookie: theme=dark; " + CookieOf(First) + "\r\n";
  TReply Again = Get("/", Cookie);
  EXPECT_EQ(Again.Status, 200);
  EXPECT_FALSE(Again.Has("set-cookie"));
  EXPECT_EQ(Server.SessionCount(), 1u);

  // Unknown or malformed cookies start a new session.
  for (std::string Stale : {"tapkit_session=00000000000000000000000000000000", "tapkit_session=nothex"}) {
    TReply R = Get("/", "Cookie: " + Stale + "\r\n");
    EXPECT_EQ(R.Status, 200);
    EXPECT_TRUE(R.Has("set-cookie"));
  }
  // One session from the first load and one for each of the two unusable cookies.
  EXPECT_EQ(Server.SessionCount(), 3u);
}

TEST_F(ServerTest, HeadAnswersLikeGetWithoutTheBody) {
  Start();
  TClient C(Port);
  // The flag tells Read that no body will follow, although the head announces its length.
  TReply R = C.Request("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n", true);
  EXPECT_EQ(R.Status, 200);
  EXPECT_GT(std::stoul(R.Header("content-length")), 0u);
  // The same connection goes on with the next answer, so no body was sent.
  EXPECT_EQ(C.Request(GetText("/missing")).Status, 404);
}

TEST_F(ServerTest, SecureOnlyWhenForwardedProtoIsTrusted) {
  // Restarts the same server object with the other setting. The first pass calls Stop before any
  // Start, and the port may change, which is why Start stores it anew.
  for (bool Trust : {false, true}) {
    Server.Stop();
    Seen().Reset();
    Server.Settings().TrustForwardedProto = Trust;
    Start();
    TReply R = Get("/", "X-Forwarded-Proto: https\r\n");
    // The cookie carries Secure exactly when the proxy's field is trusted; otherwise the field has
    // no effect, as any client could send it.
    EXPECT_EQ(R.Header("set-cookie").find("; Secure") != std::string::npos, Trust);
    TPage P{"Cookie: " + CookieOf(R) + "\r\n", ""};
    std::smatch M;
    ASSERT_TRUE(std::regex_search(R.Body, M, std::regex("IW_Token\"[^>]*value=\"([0-9a-f]+)\"")));
    TClient C(Port);
    // The post brings the forwarded field as well, and the callback notes whether the application
    // then regards the session as secure.
    EXPECT_EQ(C.Request(PostText("/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + M[1].str(),
                                 P.Cookie + "X-Forwarded-Proto: https\r\n"))
                  .Status,
              200);
    std::lock_guard G(Seen().Lock);
    EXPECT_EQ(Seen().Secure, Trust);
  }
}

// A page load without a cookie makes a provisional session; the page's
// script coming back with the cookie establishes it. Provisional sessions
// give way to new visitors; only a table of established ones refuses them.
TEST_F(ServerTest, CookielessLoadsCannotLockNewVisitorsOut) {
  // Room for three sessions. Fetching the script with its cookie establishes Old, which takes one
  // place for good, so the twenty loads without a cookie share the other two and push each other
  // out. The count stays at three.
  Server.Settings().MaxSessions = 3;
  Start();
  TPage Old = OpenPage();
  EXPECT_EQ(Get(std::string(TIWApplication::ClientScriptURL), Old.Cookie).Status, 200);
  for (int I = 0; I < 20; ++I) EXPECT_EQ(Get("/").Status, 200) << I;
  EXPECT_EQ(Server.SessionCount(), 3u);

  // Established before the next twenty loads, so it must survive them together with Old; both then
  // post successfully.
  TPage Visitor = OpenPage();
  EXPECT_EQ(Get(std::string(TIWApplication::ClientScriptURL), Visitor.Cookie).Status, 200);
  for (int I = 0; I < 20; ++I) EXPECT_EQ(Get("/").Status, 200) << I;
  EXPECT_EQ(CallBack(Visitor, "IW_CallBack=Test.Echo&IW_Token=" + Visitor.Token).Status, 200);
  EXPECT_EQ(CallBack(Old, "IW_CallBack=Test.Echo&IW_Token=" + Old.Token).Status, 200);

  // A post establishes as well; then every session is in use.
  TPage Last = OpenPage();
  EXPECT_EQ(CallBack(Last, "IW_CallBack=Test.Echo&IW_Token=" + Last.Token).Status, 200);
  // Old, Visitor and Last are now established and fill the table. A new visitor gets 503 with a
  // time to retry and no cookie, while those already in go on working.
  TReply Refused = Get("/");
  EXPECT_EQ(Refused.Status, 503);
  EXPECT_NE(Refused.Body.find("Too many sessions"), std::string::npos);
  EXPECT_EQ(Refused.Header("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(Refused.Header("retry-after"), "60");
  EXPECT_FALSE(Refused.Has("set-cookie"));
  EXPECT_EQ(Get("/", Old.Cookie).Status, 200);
  EXPECT_EQ(CallBack(Visitor, "IW_CallBack=Test.Echo&IW_Token=" + Visitor.Token).Status, 200);
  EXPECT_EQ(Server.SessionCount(), 3u);
}

TEST_F(ServerTest, HeadMakesNoSession) {
  Start();
  // Taken as the measure for the length. The restart afterwards drops the session this load made,
  // so that the count at the end belongs to the HEAD requests alone.
  TReply Page = Get("/", "");
  Server.Stop();
  Start();
  for (int I = 0; I < 3; ++I) {
    TClient C(Port);
    TReply R = C.Request("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n", true);
    EXPECT_EQ(R.Status, 200);
    EXPECT_FALSE(R.Has("set-cookie"));
    // The same length as the page from the earlier GET, although no session was kept for it.
    EXPECT_EQ(R.Header("content-length"), std::to_string(Page.Body.size()));
  }
  EXPECT_EQ(Server.SessionCount(), 0u);
}

TEST_F(ServerTest, IdleSessionsExpire) {
  Server.Settings().SessionTimeout = 300ms;
  Start();
  TPage P = OpenPage();
  // Establishes the session, so the general session timeout is what ends it here.
  EXPECT_EQ(Get(std::string(TIWApplication::ClientScriptURL), P.Cookie).Status, 200);
  EXPECT_EQ(Server.SessionCount(), 1u);
  // No request is made while waiting, so the server has to remove the session by itself. The loop
  // allows up to five seconds for a timeout of 300 ms.
  for (int I = 0; I < 500 && Server.SessionCount() != 0; ++I) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Server.SessionCount(), 0u);

  TReply Late = CallBack(P, "IW_CallBack=Test.Echo&IW_Token=" + P.Token);
  EXPECT_EQ(Late.Status, 409);
  EXPECT_NE(Late.Body.find("session expired"), std::string::npos);
  TReply Reload = Get("/", P.Cookie);
  EXPECT_EQ(Reload.Status, 200);
  EXPECT_TRUE(Reload.Has("set-cookie"));
  // Cuts "Cookie: " (8 characters) and the final CR LF (2) off the field, which leaves
  // "name=value" as CookieOf returns it. The reload must have been given a new key.
  EXPECT_NE(CookieOf(Reload), P.Cookie.substr(8, P.Cookie.size() - 10));
}

// A full submit is a navigation: its 409 is a page that loads the page
// again, where a callback's is text for the page's script.
TEST_F(ServerTest, AFullSubmitOfAnEndedSessionLoadsThePageAgain) {
  Start();
  TPage P = OpenPage();
  TClient Client(Port);
  // The token is a real one, but the key of 32 f digits names no session, so the session is found
  // missing before the token matters.
  TReply R = Client.Request(PostText("/$/submit", "IW_Action=GREETING&IW_Token=" + P.Token,
                                     "Cookie: tapkit_session=" + std::string(32, 'f') + "\r\n"));
  EXPECT_EQ(R.Status, 409);
  EXPECT_EQ(R.Header("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(R.Body.find("<meta http-equiv=\"refresh\" content=\"0; url=/\">"), std::string::npos) << R.Body;
  EXPECT_NE(R.Body.find("<a href=\"/\">"), std::string::npos) << R.Body;
  // The stray submit has not touched the session that the token belongs to.
  EXPECT_EQ(CallBack(P, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 200);
}

TEST_F(ServerTest, ProvisionalSessionsExpireSoonerThanEstablishedOnes) {
  Server.Settings().ProvisionalTimeout = 300ms;
  Start();
  // Kept posts and becomes established, Left only loads the page. With 300 ms for provisional
  // sessions only Left may disappear, so the wait below is for a count of 1 and not 0.
  TPage Kept = OpenPage();
  EXPECT_EQ(CallBack(Kept, "IW_CallBack=Test.Echo&IW_Token=" + Kept.Token).Status, 200);
  TPage Left = OpenPage();
  EXPECT_EQ(Server.SessionCount(), 2u);
  for (int I = 0; I < 500 && Server.SessionCount() != 1; ++I) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Server.SessionCount(), 1u);
  EXPECT_EQ(CallBack(Left, "IW_CallBack=Test.Echo&IW_Token=" + Left.Token).Status, 409);
  EXPECT_EQ(CallBack(Kept, "IW_CallBack=Test.Echo&IW_Token=" + Kept.Token).Status, 200);
}

// Cookies of the session's name set for other paths of the same host come
// along; whichever names a live session is the one.
TEST_F(ServerTest, EverySessionCookieIsTried) {
  Start();
  TPage P = OpenPage();
  // "Cookie: " has 8 characters and "tapkit_session=" has 15, so the 32 digits of the key begin at
  // offset 23.
  std::string Key = P.Cookie.substr(8 + 15, 32);
  const std::string Stale = "tapkit_session=00000000000000000000000000000000";
  // In the first text the live key comes second within one field. In the second it is spread over
  // two Cookie fields, the first of which holds something that is no key at all.
  for (std::string Cookies : {"Cookie: " + Stale + "; tapkit_session=" + Key + "\r\n",
                              "Cookie: tapkit_session=nothex\r\nCookie: " + Stale + "; tapkit_session=" + Key + "\r\n"}) {
    TReply R = Get("/", Cookies);
    EXPECT_EQ(R.Status, 200);
    EXPECT_FALSE(R.Has("set-cookie")) << Cookies;
    TPage Again{Cookies, P.Token};
    EXPECT_EQ(CallBack(Again, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 200) << Cookies;
  }
  EXPECT_EQ(Server.SessionCount(), 1u);
}

TEST_F(ServerTest, SecureCookieSetting) {
  Server.Settings().SecureCookie = true;
  Start();
  EXPECT_TRUE(std::regex_match(Get("/").Header("set-cookie"),
                               std::regex("tapkit_session=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Lax; Secure")));
}

// Behind a proxy each process answers only for cookies of its own name:
// another's (or a plain key) is a new visitor's page and an ended
// session's post.
TEST_F(ServerTest, AnInstanceNamesItsCookiesAndKeepsToThem) {
  Server.Settings().Instance = "one";
  Start();
  TReply First = Get("/");
  ASSERT_TRUE(std::regex_match(First.Header("set-cookie"),
                               std::regex("tapkit_session=one\\.[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Lax")))
      << First.Header("set-cookie");
  // The bare key without the "one." in front, from which the foreign cookies below are built.
  std::string Key = CookieOf(First).substr(std::string("tapkit_session=one.").size());
  TPage P{"Cookie: " + CookieOf(First) + "\r\n", ""};
  std::smatch M;
  ASSERT_TRUE(std::regex_search(First.Body, M, std::regex("IW_Token\"[^>]*value=\"([0-9a-f]+)\"")));
  P.Token = M[1];
  EXPECT_FALSE(Get("/", P.Cookie).Has("set-cookie"));
  EXPECT_EQ(CallBack(P, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 200);
  // The right key is not enough: no name, another name, a missing dot, a longer name, or the name
  // without a key all count as strangers. A post then gets 409, and a page load starts a new
  // session with a new cookie.
  for (std::string Other : {"tapkit_session=" + Key, "tapkit_session=two." + Key, "tapkit_session=one" + Key,
                            "tapkit_session=onex." + Key, std::string("tapkit_session=one.")}) {
    TPage Stranger{"Cookie: " + Other + "\r\n", P.Token};
    EXPECT_EQ(CallBack(Stranger, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 409) << Other;
    EXPECT_TRUE(Get("/", Stranger.Cookie).Has("set-cookie")) << Other;
  }
  // Its own cookie is found among another process's.
  TPage Both{"Cookie: tapkit_session=two." + Key + "; " + CookieOf(First) + "\r\n", P.Token};
  EXPECT_EQ(CallBack(Both, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 200);

  Server.Stop();
  // A name set in code is checked when the server starts, just as one from the command line is
  // checked when it is read.
  Server.Settings().Instance = "not a name";
  EXPECT_THROW(Server.Start(), Exception);
}

// ---------------------------------------------------------------------------
// Posts

TEST_F(ServerTest, CallBackDecodesFieldsAndAnswersXml) {
  Start();
  TPage P = OpenPage();
  TClient C(Port);
  // "a+b%21%26c" has to reach the callback as "a b!&c". The %26 becomes an ampersand only after
  // the body has been split into fields, so it does not start another one.
  TReply R = C.Request(PostText("/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token + "&Note=a+b%21%26c",
                                P.Cookie + "User-Agent: TestPhone/2.0\r\n"));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Header("content-type"), "text/xml; charset=utf-8");
  EXPECT_EQ(R.Header("cache-control"), "no-store");
  EXPECT_NE(R.Body.find("<response>"), std::string::npos);
  std::lock_guard G(Seen().Lock);
  EXPECT_EQ(Seen().UserAgent, "TestPhone/2.0");
  EXPECT_NE(std::find(Seen().Params.begin(), Seen().Params.end(), "Note=a b!&c"), Seen().Params.end());
}

TEST_F(ServerTest, PostsAreRefusedWithoutSessionOrToken) {
  Start();
  TPage P = OpenPage();
  std::string Wrong = P.Token;
  // Swaps the first digit for another hex digit. The wrong token thus has the right length and
  // characters and can only fail by its value.
  Wrong[0] = Wrong[0] == 'a' ? 'b' : 'a';
  // Covers a missing, a wrong and a shortened token, a missing cookie, a damaged escape behind a
  // valid token, a body type that is no form, and a callback that does not exist. An empty Type
  // stands for the normal form type, and an empty Text matches any body.
  struct TCase {
    std::string Path, Body, Extra, Type;
    int Status;
    std::string Text;
  } Cases[] = {
      {"/$/callback", "IW_CallBack=Test.Echo", P.Cookie, "", 403, "invalid token"},
      {"/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + Wrong, P.Cookie, "", 403, "invalid token"},
      {"/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token.substr(1), P.Cookie, "", 403, "invalid token"},
      {"/$/submit", "IW_Token=" + Wrong, P.Cookie, "", 403, "invalid token"},
      {"/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token, "", "", 409, "session expired"},
      {"/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token + "&x=%4", P.Cookie, "", 400, "malformed form data"},
      {"/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token, P.Cookie, "text/plain", 415, ""},
      {"/$/callback", "IW_CallBack=No.Such&IW_Token=" + P.Token, P.Cookie, "", 404, "No.Such"},
  };
  for (const auto& C : Cases) {
    TClient Client(Port);
    TReply R = Client.Request(
        PostText(C.Path, C.Body, C.Extra, C.Type.empty() ? "application/x-www-form-urlencoded" : C.Type));
    EXPECT_EQ(R.Status, C.Status) << C.Body;
    EXPECT_NE(R.Body.find(C.Text), std::string::npos) << C.Body << ": " << R.Body;
    EXPECT_EQ(R.Header("content-type"), "text/plain; charset=utf-8") << C.Body;
  }
  std::lock_guard G(Seen().Lock);
  // None of the refused posts may have run Test.Echo, which would have filled Params.
  EXPECT_TRUE(Seen().Params.empty());
}

// A page of a foreign site whose name was pointed at this address, and a
// post from a page of another origin, get nothing once hosts are named.
TEST_F(ServerTest, AllowedHostsRefuseOtherHostsAndCrossOriginPosts) {
  // Hosts are named without a port, and any port in the request's Host is left aside. IPv6 needs
  // brackets there, so "::1" followed by a port is refused although ::1 itself is named.
  Server.Settings().AllowedHosts = {"127.0.0.1", "localhost", "::1"};
  Start();
  const std::string Port_ = std::to_string(Port);
  const auto Page = [&](const std::string& Host) {
    TClient C(Port);
    return C.Request("GET / HTTP/1.1\r\nHost: " + Host + "\r\n\r\n");
  };
  EXPECT_EQ(Page("127.0.0.1:" + Port_).Status, 200);
  EXPECT_EQ(Page("LOCALHOST:" + Port_).Status, 200);
  EXPECT_EQ(Page("[::1]:" + Port_).Status, 200);
  const std::vector<std::string> Foreign = {"attacker.example:" + Port_, "attacker.example",
                                           "127.0.0.1.attacker.example", "[::1", "", "::1:" + Port_};
  for (const std::string& Host : Foreign) {
    TReply R = Page(Host);
    // 421 says that the request reached a server that does not answer for this host. The body must
    // hold no token either.
    EXPECT_EQ(R.Status, 421) << Host;
    EXPECT_EQ(R.Body.find("IW_Token"), std::string::npos) << Host;
  }

  TPage P = OpenPage();
  const std::string Body = "IW_CallBack=Test.Echo&IW_Token=" + P.Token + "&Note=x";
  // Built by hand and not with PostText, because the Host needs the port for an Origin to be
  // compared with it.
  const auto Post = [&](const std::string& Extra) {
    TClient C(Port);
    return C.Request("POST /$/callback HTTP/1.1\r\nHost: 127.0.0.1:" + Port_ + "\r\n" + P.Cookie + Extra +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(Body.size()) + "\r\n\r\n" + Body);
  };
  struct TCase {
    std::string Extra;
    int Status;
  } Cases[] = {
      {"", 200},  // no browser's fields: the token alone decides
      {"Origin: http://127.0.0.1:" + Port_ + "\r\nSec-Fetch-Site: same-origin\r\n", 200},
      {"Origin: http://attacker.example\r\n", 403},
      {"Origin: http://127.0.0.1:1\r\n", 403},
      {"Origin: null\r\n", 403},
      {"Sec-Fetch-Site: cross-site\r\n", 403},
      {"Sec-Fetch-Site: same-site\r\n", 403},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Post(C.Extra).Status, C.Status) << C.Extra;
}

TEST_F(ServerTest, AnyHostIsServedWhenNoneIsNamed) {
  Start();
  TClient C(Port);
  EXPECT_EQ(C.Request("GET / HTTP/1.1\r\nHost: attacker.example\r\n\r\n").Status, 200);
}

TEST_F(ServerTest, SubmitRedirectsToThePage) {
  Start();
  TPage P = OpenPage();
  TClient C(Port);
  // An empty action is allowed and does nothing. 303 makes the browser fetch the page with GET, so
  // reloading it does not post the form again.
  TReply R = C.Request(PostText("/$/submit", "IW_Token=" + P.Token + "&IW_Action=&IW_Changed=", P.Cookie));
  EXPECT_EQ(R.Status, 303);
  EXPECT_EQ(R.Header("location"), "/");
  // On the same connection, which stayed open after the redirect; an action that names no control
  // is a 404.
  TReply Unknown = C.Request(PostText("/$/submit", "IW_Token=" + P.Token + "&IW_Action=NOSUCH", P.Cookie));
  EXPECT_EQ(Unknown.Status, 404);
}

// The log says where it failed, never what was posted; only that request
// fails.
TEST_F(ServerTest, AFailingHandlerAnswers500AndTheSessionGoesOn) {
  Start();
  TPage P = OpenPage();
  TPage Other = OpenPage();
  // "hunter2" stands for what a user typed and must never appear in the log, while Logged lists
  // what must. The second case hides it behind %0A in the event name, which as a real line break
  // could forge a log line. The third has it in the message of a failed conversion, where the log
  // shows '[posted]' in its place.
  struct TCase {
    std::string Path, Body;
    std::vector<std::string> Logged;
  } Cases[] = {
      {"/$/callback", "IW_CallBack=Test.Fail&IW_Event=onClick&IW_Sender=GREETING&GREETING=hunter2",
       {"control Greeting", "callback Test.Fail", "event onClick", "callback failed on purpose"}},
      // An event name the log could not show as it is stays out of it.
      {"/$/callback", "IW_CallBack=Test.Fail&IW_Event=on%0Ahunter2&IW_Sender=Nobody",
       {"control (none)", "event (unnamed)"}},
      // A reason that quotes what was posted shows where it was, not what.
      {"/$/callback", "IW_CallBack=Test.Convert&IW_Event=onChange&Amount=hunter2",
       {"callback Test.Convert", "event onChange", "'[posted]' is not a valid integer"}},
      {"/$/submit", "IW_Action=FAILING&IW_ActionParam=hunter2&IW_Changed=GREETING&GREETING=hunter2",
       {"control Failing", "submit", "submit failed on purpose"}},
  };
  for (const auto& C : Cases) {
    testing::internal::CaptureStderr();
    TClient Client(Port);
    TReply R = Client.Request(PostText(C.Path, C.Body + "&IW_Token=" + P.Token, P.Cookie));
    // Taken as soon as the answer is read, so the server must have written its line before it
    // answers.
    std::string Log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(R.Status, 500) << C.Body;
    if (C.Path == "/$/submit") {
      // The browser shows a full submit's answer: a page that leads back.
      EXPECT_EQ(R.Header("content-type"), "text/html; charset=utf-8");
      EXPECT_NE(R.Body.find("<a href=\"/\">Back to the page</a>"), std::string::npos) << R.Body;
      EXPECT_EQ(R.Body.find("on purpose"), std::string::npos) << R.Body;
    } else {
      EXPECT_EQ(R.Body, "internal error");
    }
    // Exactly one line for each failure, even when the posted event name contains a line break.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), '\n'), 1) << Log;
    for (const std::string& Part : C.Logged) EXPECT_NE(Log.find(Part), std::string::npos) << Part << " in " << Log;
    EXPECT_EQ(Log.find("hunter2"), std::string::npos) << Log;
    // The same session still works after its handler has thrown, so the failure has not left it
    // locked or removed.
    EXPECT_EQ(CallBack(P, "IW_CallBack=Test.Echo&IW_Token=" + P.Token).Status, 200) << C.Body;
  }
  EXPECT_EQ(CallBack(Other, "IW_CallBack=Test.Echo&IW_Token=" + Other.Token).Status, 200);
  ExpectServing();
}

// A main form that cannot be made (its database is down, say): every
// request for the page is answered 500, HEAD as well, and the server's
// thread goes on serving.
class TUnmakeableForm : public TIWAppForm {
 public:
  // Throwing from the constructor means that no form ever exists, which is an earlier failure than
  // a handler that throws.
  explicit TUnmakeableForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    throw std::runtime_error("form failed on purpose");
  }
};

TEST(ServerFailures, AFormThatCannotBeMadeIsA500ForGetAndHead) {
  TIWServer S;
  S.Settings().Port = 0;
  S.Settings().Quiet = true;
  S.SetMainForm<TUnmakeableForm>();
  const unsigned short Port = S.Start();
  // The failures are logged. Capturing keeps those lines out of the test's output, and the text is
  // dropped at the end.
  testing::internal::CaptureStderr();
  // The second round shows that a failed attempt leaves nothing behind that would change the next
  // answer.
  for (int Round = 0; Round < 2; ++Round) {
    for (const char* Method : {"HEAD", "GET"}) {
      TClient C(Port);
      TReply R = C.Request(std::string(Method) + " / HTTP/1.1\r\nHost: x\r\n\r\n", Method[0] == 'H');
      EXPECT_EQ(R.Status, 500) << Method << " round " << Round;
    }
  }
  TClient C(Port);
  // A request that needs no form is answered as usual.
  EXPECT_EQ(C.Request(GetText("/missing")).Status, 404);
  testing::internal::GetCapturedStderr();
  S.Stop();
}

// While one session's handler takes its time, another session's requests
// are answered, also on the thread the handler holds (one thread): its
// connections go to another.
TEST_F(ServerTest, ASlowHandlerDoesNotStallOtherSessions) {
  for (int Threads : {1, 2}) {
    Server.Stop();
    // Test.Hold does not count Inside down and Released is still true from the pass before.
    // Without the reset the wait for Inside == 1 would fail, and the handler would not hold.
    Seen().Reset();
    Server.Settings().Threads = Threads;
    Start();
    TPage Slow = OpenPage(), Quick = OpenPage();
    // Kept alive from before the slow request, so that it shares a thread with it.
    TClient Kept(Port);
    EXPECT_EQ(Kept.Request(GetText("/", Quick.Cookie)).Status, 200);
    // Posts from another thread, as the answer comes only after the release below.
    auto Held =
        std::async(std::launch::async, [&] { return CallBack(Slow, "IW_CallBack=Test.Hold&IW_Token=" + Slow.Token); });
    {
      std::unique_lock G(Seen().Lock);
      ASSERT_TRUE(Seen().Changed.wait_for(G, 10s, [] { return Seen().Inside == 1; }));
    }
    // Three ways in while the handler is held: a new connection with a post, a new one with a page
    // load, and the connection opened before. With one thread the server can only answer them if
    // it continues its loop elsewhere.
    EXPECT_EQ(CallBack(Quick, "IW_CallBack=Test.Echo&IW_Token=" + Quick.Token).Status, 200) << Threads;
    EXPECT_EQ(Get("/", Quick.Cookie).Status, 200) << Threads;
    EXPECT_EQ(Kept.Request(PostText("/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + Quick.Token, Quick.Cookie))
                  .Status,
              200)
        << Threads;
    {
      std::lock_guard G(Seen().Lock);
      EXPECT_FALSE(Seen().Released) << "the other session waited for the slow one, threads: " << Threads;
      Seen().Released = true;
    }
    Seen().Changed.notify_all();
    // The held request gets its normal answer in the end.
    EXPECT_EQ(Held.get().Status, 200);
  }
}

// The session's own next request waits for its slow one, on whichever
// thread the loop has gone to meanwhile, and runs once that has ended.
TEST_F(ServerTest, ASessionsNextRequestWaitsForItsSlowOne) {
  Start();
  TPage P = OpenPage();
  auto Held = std::async(std::launch::async, [&] { return CallBack(P, "IW_CallBack=Test.Hold&IW_Token=" + P.Token); });
  {
    std::unique_lock G(Seen().Lock);
    ASSERT_TRUE(Seen().Changed.wait_for(G, 10s, [] { return Seen().Inside == 1; }));
  }
  // Sent for the same session while the first post is still held, so it must wait.
  auto Next = std::async(std::launch::async, [&] { return CallBack(P, "IW_CallBack=Test.Echo&IW_Token=" + P.Token); });
  // Another session goes on meanwhile, on the one thread the server has.
  TPage Other = OpenPage();
  // Test.Seq leaves "7" in Params. Test.Echo later replaces the list, so the check at the end can
  // only succeed if the waiting request really ran.
  EXPECT_EQ(CallBack(Other, "IW_CallBack=Test.Seq&N=7&IW_Token=" + Other.Token).Status, 200);
  // A timeout is the wanted result here: within 100 ms the second post has not been answered.
  EXPECT_EQ(Next.wait_for(100ms), std::future_status::timeout) << "ran beside the slow request";
  {
    std::lock_guard G(Seen().Lock);
    Seen().Released = true;
  }
  Seen().Changed.notify_all();
  EXPECT_EQ(Held.get().Status, 200);
  EXPECT_EQ(Next.get().Status, 200);
  std::lock_guard G(Seen().Lock);
  EXPECT_NE(std::find(Seen().Params.begin(), Seen().Params.end(), "IW_CallBack=Test.Echo"), Seen().Params.end());
}

// A session's requests run on its home loop's thread, whichever loop
// their connections came in on, so that what they touch stays at hand.
TEST_F(ServerTest, ASessionsRequestsRunOnOneThread) {
  Server.Settings().Threads = 4;
  Start();
  TPage P = OpenPage();
  std::vector<std::unique_ptr<TClient>> Clients;
  // Eight connections for four threads, so they can arrive on different loops. Three rounds of
  // eight posts give the 24 entries counted below.
  for (int I = 0; I < 8; ++I) Clients.push_back(std::make_unique<TClient>(Port));
  for (int Round = 0; Round < 3; ++Round)
    for (auto& C : Clients)
      EXPECT_EQ(C->Request(PostText("/$/callback", "IW_CallBack=Test.Thread&IW_Token=" + P.Token, P.Cookie)).Status,
                200);
  std::lock_guard G(Seen().Lock);
  ASSERT_EQ(Seen().Params.size(), 24u);
  // Each entry is the id of the thread that ran the handler, so all 24 must equal the first.
  EXPECT_EQ(std::count(Seen().Params.begin(), Seen().Params.end(), Seen().Params.front()), 24);
}

// Posts of one session sent at once, pipelined on several connections:
// each is answered, one at a time, and each connection's in the order sent.
TEST_F(ServerTest, ManyPostsOfOneSessionAtOnceAreAnsweredInOrder) {
  Server.Settings().Threads = 4;
  Start();
  TPage P = OpenPage();
  // Each post is numbered C * 1000 + I: 3012 is post 12 on connection 3, and dividing by 1000
  // gives the connection back. Posts must stay below 1000 for this to work.
  constexpr int Connections = 6, Posts = 30;
  // Each client thread writes only to its own entry, so no lock is needed. The entries are read
  // after all threads have been joined.
  std::vector<std::vector<int>> Answered(Connections);
  std::vector<std::thread> Clients;
  for (int C = 0; C < Connections; ++C)
    Clients.emplace_back([&, C] {
      TClient Client(Port);
      std::string All;
      for (int I = 0; I < Posts; ++I)
        All += PostText("/$/callback", "IW_CallBack=Test.Seq&IW_Token=" + P.Token + "&N=" +
                                           std::to_string(C * 1000 + I), P.Cookie);
      // All thirty posts go out before the first answer is read, which is what makes them a
      // pipeline.
      Client.Send(All);
      for (int I = 0; I < Posts; ++I) {
        TReply R = Client.Read();
        std::smatch M;
        if (R.Status == 200 && std::regex_search(R.Body, M, std::regex("seq\\((\\d+)\\)")))
          Answered[C].push_back(std::stoi(M[1]));
      }
    });
  for (auto& T : Clients) T.join();
  std::lock_guard G(Seen().Lock);
  // The handlers of one session never overlapped, although six connections fed them on four
  // threads.
  EXPECT_EQ(Seen().MostInside, 1);
  std::vector<int> Handled;
  for (const std::string& N : Seen().Params) Handled.push_back(std::stoi(N));
  EXPECT_EQ(Handled.size(), size_t(Connections * Posts));
  for (int C = 0; C < Connections; ++C) {
    // Handled mixes all connections in the order of running. Picking one connection's numbers out
    // of it must give the order sent, and so must the answers; how the connections interleave is
    // left open.
    std::vector<int> Sent, Ran;
    for (int I = 0; I < Posts; ++I) Sent.push_back(C * 1000 + I);
    for (int N : Handled)
      if (N / 1000 == C) Ran.push_back(N);
    EXPECT_EQ(Answered[C], Sent) << "connection " << C;
    EXPECT_EQ(Ran, Sent) << "connection " << C;
  }
}

TEST_F(ServerTest, OneRequestOfASessionAtATimeSessionsInParallel) {
  Server.Settings().Threads = 4;
  Start();
  TPage P = OpenPage();
  std::vector<std::thread> Clients;
  std::atomic<int> Ok{0};
  // Six connections post to one session at the same moment. Each handler takes 30 ms, so running
  // two at once would push MostInside above 1.
  for (int I = 0; I < 6; ++I)
    Clients.emplace_back([&] {
      if (CallBack(P, "IW_CallBack=Test.Slow&IW_Token=" + P.Token).Status == 200) ++Ok;
    });
  for (auto& T : Clients) T.join();
  EXPECT_EQ(Ok, 6);
  {
    std::lock_guard G(Seen().Lock);
    EXPECT_EQ(Seen().MostInside, 1);
  }

  // Two sessions meet inside their handlers only if they run at once.
  TPage A = OpenPage(), B = OpenPage();
  auto First = std::async(std::launch::async, [&] { return CallBack(A, "IW_CallBack=Test.Meet&IW_Token=" + A.Token); });
  auto Second = std::async(std::launch::async, [&] { return CallBack(B, "IW_CallBack=Test.Meet&IW_Token=" + B.Token); });
  EXPECT_EQ(First.get().Status, 200);
  EXPECT_EQ(Second.get().Status, 200);
  std::lock_guard G(Seen().Lock);
  EXPECT_EQ(Seen().Meeting, 2);
}

// Careful, careless and hostile clients at once on four threads: pages,
// pipelined posts of shared sessions (which move to their home loops and
// wait their turn there), slow handlers that hand loops over, clients that
// give up mid-request or reset mid-answer; then a stop while they go on.
// Every request sent whole is answered right until the stop.
TEST_F(ServerTest, ManyClientsAtOnceThenAStop) {
  // Four loops and a short grace period, as the clients that are still busy at the end must not
  // hold the stop up for long.
  Server.Settings().Threads = 4;
  Server.Settings().ShutdownGrace = 200ms;
  Start();
  std::vector<TPage> Pages;
  for (int I = 0; I < 3; ++I) Pages.push_back(OpenPage());
  std::atomic<bool> Stopping{false}, Stopped{false};
  std::atomic<int> Wrong{0}, Answered{0};
  // Before the stop any unexpected status counts as wrong, but only the first five are reported,
  // so a broken server does not flood the output. Once Stopping is set, missing answers are
  // expected and are not counted.
  auto Expect = [&](int Status, int Wanted, const char* What) {
    if (Status == Wanted) ++Answered;
    else if (!Stopping && ++Wrong <= 5) ADD_FAILURE() << What << ": " << Status;
  };
  // The first half makes 40 rounds, the others go on until the stop is done.
  auto Client = [&](int Id) {
    // Clients 0 to 5 finish by themselves and prove the normal answers. Clients 6 to 11 keep the
    // server loaded until the stop has returned.
    for (int Round = 0; Id < 6 ? Round < 40 : !Stopped; ++Round) {
      // The page and the kind of request both follow from Id + Round. With three pages and six
      // kinds, case 0 and case 3 use page 0, case 1 and case 4 page 1, and so on, so each session
      // is shared by several clients.
      const TPage& P = Pages[static_cast<size_t>(Id + Round) % Pages.size()];
      // May be refused, because the later clients keep connecting while the server is closing its
      // port.
      TClient C(Port, true);
      switch ((Id + Round) % 6) {
        case 0: {
          std::string Seq = PostText("/$/callback", "IW_CallBack=Test.Seq&N=1&IW_Token=" + P.Token, P.Cookie);
          // A post, a page and a post in one piece; the three answers have to come back in that
          // order on the same connection.
          C.Send(Seq + GetText("/", P.Cookie) + Seq);
          for (int Status : {200, 200, 200}) Expect(C.Read().Status, Status, "pipelined");
          break;
        }
        case 1:
          Expect(C.Request(PostText("/$/callback", "IW_CallBack=Test.Slow&IW_Token=" + P.Token, P.Cookie)).Status,
                 200, "slow");
          break;
        case 2:
          // Sixty bytes end inside the Content-Type field, so the request is never complete. The
          // client's destructor then closes the connection.
          C.Send(PostText("/$/callback", "IW_CallBack=Test.Seq&N=2&IW_Token=" + P.Token, P.Cookie).substr(0, 60));
          break;
        case 3:
          C.Send(GetText("/", P.Cookie) + PostText("/$/callback", "IW_CallBack=Test.Big&IW_Token=" + P.Token,
                                                   P.Cookie + "Accept-Encoding: gzip\r\n"));
          // Resets without reading anything, perhaps while the server is still running the
          // callback or writing the compressed answer.
          C.Reset();
          break;
        case 4:
          Expect(C.Request("HEAD / HTTP/1.1\r\nHost: x\r\n\r\n", true).Status, 200, "head");
          Expect(C.Request(GetText("/$/tapkit.js", "Accept-Encoding: br, gzip\r\n")).Status, 200, "script");
          break;
        case 5:
          C.Send(GetText("/missing") + GetText("/missing"));
          // Both requests are complete before the end of sending, so both must still be answered.
          C.EndSending();
          for (int Status : {404, 404}) Expect(C.Read().Status, Status, "half-closed");
          break;
      }
    }
  };
  std::vector<std::thread> Clients;
  for (int I = 0; I < 12; ++I) Clients.emplace_back(Client, I);
  for (int I = 0; I < 6; ++I) Clients[static_cast<size_t>(I)].join();
  // Has to come before Stop. Otherwise a connection refused by the stopping server could still be
  // counted as a wrong answer.
  Stopping = true;
  Server.Stop();
  // Set only after Stop has returned, so the remaining clients go on through the whole shutdown;
  // then they can be joined.
  Stopped = true;
  for (size_t I = 6; I < Clients.size(); ++I) Clients[I].join();
  EXPECT_EQ(Wrong, 0);
  EXPECT_GT(Answered, 0);
  EXPECT_TRUE(Refuses(Port));
}

// Every answer's status line and fields, in their order, byte for byte;
// only the session key and the lengths of rendered bodies vary.
TEST_F(ServerTest, AnswerHeadsAreExact) {
  // A file of known content, nine bytes long, so its length can be written out in the expected
  // heads.
  RegisterResource("TEST_SERVER_HEAD", "head file", "text/plain; charset=utf-8");
  TIWServerInternalFiles::Add("TEST_SERVER_HEAD", "/test/server-head.txt");
  Start();
  TPage P = OpenPage();
  std::string Echo = "IW_CallBack=Test.Echo&IW_Token=" + P.Token;
  std::string ETag = Get("/test/server-head.txt").Header("etag");
  const std::string Cookie = "Set-Cookie: tapkit_session=KEY; Path=/; HttpOnly; SameSite=Lax\r\n";
  // N stands for the length of a rendered body. The fields are otherwise compared in exactly this
  // order, so a new or moved field changes this text.
  const std::string Page =
      "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
      "Content-Security-Policy: frame-ancestors 'self'\r\nX-Frame-Options: SAMEORIGIN\r\nVary: Accept-Encoding\r\n"
      "Content-Length: N\r\n";
  const std::string Text = "Content-Type: text/plain; charset=utf-8\r\nContent-Length: ";
  // HeadOnly marks the requests sent with HEAD, whose answers have no body to read. A length other
  // than N is compared as it stands.
  struct TCase {
    std::string Request;
    std::string Head;
    bool HeadOnly = false;
  } Cases[] = {
      {GetText("/"), "HTTP/1.1 200 OK\r\n" + Page + Cookie},
      {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\n" + Page + Cookie},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n" + P.Cookie + "\r\n",
       "HTTP/1.0 200 OK\r\n" + Page + "Connection: keep-alive\r\n"},
      {GetText("/", "Connection: close\r\n" + P.Cookie), "HTTP/1.1 200 OK\r\n" + Page + "Connection: close\r\n"},
      {"HEAD / HTTP/1.1\r\nHost: x\r\n" + P.Cookie + "\r\n", "HTTP/1.1 200 OK\r\n" + Page, true},
      {"HEAD / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK\r\n" + Page, true},
      {PostText("/$/callback", Echo, P.Cookie),
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: N\r\nCache-Control: no-store\r\n"},
      {PostText("/$/callback", "IW_CallBack=No.Such&IW_Token=" + P.Token, P.Cookie),
       "HTTP/1.1 404 Not Found\r\n" + Text + "N\r\nCache-Control: no-store\r\n"},
      {PostText("/$/submit", "IW_Token=" + P.Token, P.Cookie),
       "HTTP/1.1 303 See Other\r\nLocation: /\r\nContent-Length: 0\r\nCache-Control: no-store\r\n"},
      {PostText("/$/callback", Echo), "HTTP/1.1 409 Conflict\r\n" + Text + "32\r\n"},
      {GetText("/$/callback"), "HTTP/1.1 405 Method Not Allowed\r\nAllow: POST\r\n" + Text + "18\r\n"},
      {"HEAD /nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found\r\n" + Text + "9\r\n", true},
      {GetText("/test/server-head.txt"), "HTTP/1.1 200 OK\r\nETag: " + ETag +
                                             "\r\nCache-Control: public, max-age=3600\r\nContent-Type: text/plain; "
                                             "charset=utf-8\r\nContent-Length: 9\r\n"},
      {GetText("/test/server-head.txt", "If-None-Match: " + ETag + "\r\n"),
       "HTTP/1.1 304 Not Modified\r\nETag: " + ETag + "\r\nCache-Control: public, max-age=3600\r\n"},
      {"GET / HTTP/1.1\r\nHost x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n" + Text + "17\r\nConnection: close\r\n"},
  };
  const std::regex Key("tapkit_session=[0-9a-f]{32}"), Length("Content-Length: [0-9]+");
  for (const auto& C : Cases) {
    TClient Client(Port);
    TReply R = Client.Request(C.Request, C.HeadOnly);
    // Read cuts off the last CR LF, so it is put back. The session key is replaced by KEY, as it
    // differs each time.
    std::string Head = std::regex_replace(R.Head + "\r\n", Key, "tapkit_session=KEY");
    // Only where N is expected. A fixed length, such as the 0 of the redirect, must be matched by
    // the real number.
    if (C.Head.find("Content-Length: N") != std::string::npos)
      Head = std::regex_replace(Head, Length, "Content-Length: N");
    EXPECT_EQ(Head, C.Head) << C.Request;
    if (C.HeadOnly) {
      EXPECT_TRUE(R.Has("content-length"));
    } else if (R.Has("content-length")) {
      // The length in the head must be that of the body received. If the server sent fewer bytes
      // than announced, the body would come out short here.
      EXPECT_EQ(R.Body.size(), std::stoul(R.Header("content-length")));
    }
  }
}

// ---------------------------------------------------------------------------
// Bad requests and limits

TEST_F(ServerTest, BadRequestsAreAnsweredAndClosed) {
  // Small limits make the cases cheap. The body of 1001 bytes is just over the limit; 7d0 is hex
  // for 2000 and is over it in one chunk; 600 lines of "A:" take 4 bytes each, so 2400 against
  // 2000.
  Server.Settings().MaxBodyBytes = 1000;
  Server.Settings().MaxHeaderBytes = 2000;
  Start();
  TPage P = OpenPage();
  // 413 is for bodies and 431 for heads over their limit, 501 for a known framing with a coding
  // the server does not undo, and 400 for the rest. The chunk size 10000000000000001 has 17 hex
  // digits; in 64 bits it would wrap to 1 and the x after it would pass as a chunk.
  struct TCase {
    const char* Name;
    std::string Request;
    int Status;
  } Cases[] = {
      {"body over the limit", PostText("/$/callback", std::string(1001, 'x'), P.Cookie), 413},
      {"announced body over the limit",
       "POST /$/callback HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n" + P.Cookie + "\r\n", 413},
      {"chunked body over the limit",
       "POST /$/callback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n7d0\r\n" + std::string(2000, 'x') +
           "\r\n0\r\n\r\n",
       413},
      {"header over the limit", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(3000, 'h') + "\r\n\r\n", 431},
      {"malformed request line", "GARBAGE\r\n\r\n", 400},
      {"bad version", "GET / HTTP/9\r\n\r\n", 400},
      {"bad header", "GET / HTTP/1.1\r\nHost x\r\n\r\n", 400},
      {"bad content length", "POST /$/submit HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
      {"absolute target", "GET http://elsewhere/ HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      // Lines without values count towards the limit as any others.
      {"empty header fields over the limit", GetText("/", Repeat("A:\r\n", 600)), 431},
      {"endless blank lines", Repeat("\r\n", 1500), 431},
      // A body framed otherwise than here by a proxy in front would smuggle
      // the request inside it past the proxy.
      {"unknown transfer coding", Smuggling("Transfer-Encoding: gzip\r\n"), 400},
      {"chunked not last", Smuggling("Transfer-Encoding: chunked, gzip\r\n"), 400},
      {"chunked twice", Smuggling("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"), 400},
      {"transfer coding and length", Smuggling("Transfer-Encoding: chunked\r\nContent-Length: 3\r\n"), 400},
      {"coding before chunked", Smuggling("Transfer-Encoding: gzip, chunked\r\n"), 501},
      {"transfer coding in HTTP/1.0",
       "POST /$/callback HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + GetText("/"), 400},
      {"no host", "GET / HTTP/1.1\r\n\r\n", 400},
      {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      // Whatever a proxy could read otherwise is refused rather than guessed at.
      {"folded line", "GET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n 2\r\n\r\n", 400},
      {"line ends without CR", "GET / HTTP/1.1\nHost: x\n\n", 400},
      {"blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"control character in a value", GetText("/", "X-A: a\x01b\r\n"), 400},
      {"carriage return in a value", GetText("/", "X-A: a\rb\r\n"), 400},
      {"two lengths", Smuggling("Content-Length: 0\r\nContent-Length: 0\r\n"), 400},
      {"signed length", Smuggling("Content-Length: +0\r\n"), 400},
      {"chunk size past 64 bits",
       "POST /$/callback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000001\r\nx", 400},
      {"chunk without its CR LF",
       "POST /$/callback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nxy\r\n0\r\n\r\n", 400},
  };
  for (const auto& C : Cases) {
    TClient Client(Port);
    TReply R = Client.Request(C.Request);
    EXPECT_EQ(R.Status, C.Status) << C.Name;
    // Nothing after the answer: whatever followed is not taken as a request.
    EXPECT_EQ(Client.Read().Status, 0) << C.Name;
    ExpectServing();
  }
}

TEST_F(ServerTest, BlankLinesBeforeARequestAreSkipped) {
  Start();
  TClient C(Port);
  // Blank lines are skipped whether they end in CR LF or in a bare LF.
  EXPECT_EQ(C.Request("\r\n\n" + GetText("/missing")).Status, 404);
  C.Send("\r");
  // Gives the lone CR time to arrive by itself, so the server has to remember it until the LF
  // comes with the next bytes.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(C.Request("\n\r\n" + GetText("/missing")).Status, 404);
}

// A client that asks before sending its body hears the final answer at
// once when the body could not be used, and the connection ends.
TEST_F(ServerTest, ContinueOnlyForAPostThatCanBeServed) {
  Start();
  TPage P = OpenPage();
  // Announces 500 bytes of body that are never sent. An answer can therefore come only from the
  // head.
  auto Head = [](const std::string& Type, const std::string& Extra) {
    return "POST /$/callback HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Type: " + Type +
           "\r\nContent-Length: 500\r\n" + Extra + "\r\n";
  };
  const std::string Form = "application/x-www-form-urlencoded";
  struct TCase {
    std::string Request;
    int Status;
  } Cases[] = {
      {Head(Form, ""), 409},
      {Head(Form, "Cookie: tapkit_session=00000000000000000000000000000000\r\n"), 409},
      {Head("text/plain", P.Cookie), 415},
      {"PUT /$/callback HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 500\r\n\r\n", 405},
  };
  for (const auto& C : Cases) {
    TClient Client(Port);
    EXPECT_EQ(Client.Request(C.Request).Status, C.Status) << C.Request;
    // The server cannot know whether the refused body is still on its way, so the connection is
    // not used for another request.
    EXPECT_TRUE(Client.ClosedByServer()) << C.Request;
  }
  TClient Good(Port);
  // Read takes the interim answer as a complete one without a body. No body follows here; the
  // connection simply ends with the test.
  EXPECT_EQ(Good.Request(Head(Form, P.Cookie)).Status, 100);
  // HTTP/1.0 has no interim answers: the body that follows is read at once.
  std::string Body = "IW_CallBack=Test.Echo&IW_Token=" + P.Token;
  TClient Old(Port);
  Old.Send("POST /$/callback HTTP/1.0\r\nExpect: 100-continue\r\nContent-Type: " + Form +
           "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n" + P.Cookie + "\r\n");
  // Lets the head arrive alone, so the server has time to send a wrong interim answer. The next
  // Read would then return 100 instead of 200.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Old.Request(Body).Status, 200);
}

TEST_F(ServerTest, AnUnknownCallbackIsNotEchoedAtLength) {
  Start();
  TPage P = OpenPage();
  // A name of 100000 characters. The answer still begins with it, so a developer can recognise it,
  // but has to stay below 300 bytes.
  TReply R = CallBack(P, "IW_CallBack=" + std::string(100000, 'n') + "&IW_Token=" + P.Token);
  EXPECT_EQ(R.Status, 404);
  EXPECT_LT(R.Body.size(), 300u);
  EXPECT_EQ(R.Body.rfind("Unknown callback nnn", 0), 0u) << R.Body.substr(0, 40);
}

TEST_F(ServerTest, MethodsOutsideTheRoutesAre405) {
  Start();
  TClient C(Port);
  // 405 names the methods that the path does allow: GET and HEAD for the page, POST for callbacks.
  TReply Put = C.Request("PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(Put.Status, 405);
  EXPECT_EQ(Put.Header("allow"), "GET, HEAD");
  TReply GetPost = C.Request(GetText("/$/callback"));
  EXPECT_EQ(GetPost.Status, 405);
  EXPECT_EQ(GetPost.Header("allow"), "POST");
  // With a method that fits no route, even an unknown path gives 405; the 404 is kept for a GET.
  EXPECT_EQ(C.Request(PostText("/elsewhere", "a=1")).Status, 405);
  EXPECT_EQ(C.Request(GetText("/nothing/here")).Status, 404);
}

TEST_F(ServerTest, KeepAliveAndExpectContinue) {
  Start();
  TPage P = OpenPage();
  TClient C(Port);
  // Three requests on one connection, which HTTP/1.1 keeps open unless told otherwise.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(C.Request(GetText("/", P.Cookie)).Status, 200);
  std::string Body = "IW_CallBack=Test.Echo&IW_Token=" + P.Token;
  C.Send("POST /$/callback HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(Body.size()) + "\r\n" + P.Cookie + "\r\n");
  // The body is sent only after this interim answer, as a careful client does; the final answer
  // then arrives on the same connection.
  EXPECT_EQ(C.Read().Status, 100);
  EXPECT_EQ(C.Request(Body).Status, 200);
  TReply Last = C.Request("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + P.Cookie + "\r\n");
  EXPECT_EQ(Last.Status, 200);
  EXPECT_TRUE(C.ClosedByServer());
}

// However the bytes of requests arrive: pipelined in one piece, split
// anywhere, chunked, or followed by the end of the client's sending.
TEST_F(ServerTest, RequestsAreReadHoweverTheyArrive) {
  Start();
  TPage P = OpenPage();
  std::string Body = "IW_CallBack=Test.Echo&IW_Token=" + P.Token + "&Note=piece";
  std::string Post = PostText("/$/callback", Body, P.Cookie);
  {
    TClient C(Port);
    // All three requests go out in one piece, so the reader must find where each ends and keep the
    // rest for later.
    C.Send(Post + GetText("/", P.Cookie) + Post);
    EXPECT_EQ(C.Read().Status, 200);
    EXPECT_EQ(C.Read().Status, 200);
    EXPECT_EQ(C.Read().Status, 200);
  }
  // The cuts fall behind "POST ", in the middle of the blank line, exactly between head and body,
  // and three bytes before the end of the body.
  for (size_t Cut : {size_t(5), Post.find("\r\n\r\n") + 2, Post.find("\r\n\r\n") + 4, Post.size() - 3}) {
    TClient C(Port);
    C.Send(Post.substr(0, Cut));
    // Without the pause both parts would probably arrive together and the cut would not be tested.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(C.Request(Post.substr(Cut)).Status, 200) << Cut;
  }
  {
    TClient C(Port);
    C.Send("POST /$/callback HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Transfer-Encoding: chunked\r\n" + P.Cookie + "\r\n");
    std::this_thread::sleep_for(20ms);
    // Two chunks, with their sizes written in hex. The second carries an extension after its size,
    // and a trailer field follows the last chunk; both are to be read past without disturbing the
    // body.
    std::string Half = Body.substr(0, 10), Rest = Body.substr(10);
    char Sizes[64];
    std::snprintf(Sizes, sizeof Sizes, "%zx\r\n", Half.size());
    C.Send(Sizes + Half + "\r\n");
    std::snprintf(Sizes, sizeof Sizes, "%zx;name=value\r\n", Rest.size());
    TReply R = C.Request(Sizes + Rest + "\r\n0\r\nX-Trailer: t\r\n\r\n");
    EXPECT_EQ(R.Status, 200);
  }
  {
    std::lock_guard G(Seen().Lock);
    EXPECT_NE(std::find(Seen().Params.begin(), Seen().Params.end(), "Note=piece"), Seen().Params.end());
  }
  {
    TClient C(Port);
    C.Send(Post);
    // The client has finished sending but still reads. The answer must be delivered before the
    // server closes its side.
    C.EndSending();
    EXPECT_EQ(C.Read().Status, 200);
    EXPECT_TRUE(C.ClosedByServer());
  }
  {
    // Cut short by the end of sending: nobody to answer.
    TClient C(Port);
    C.Send(Post.substr(0, Post.size() - 3));
    C.EndSending();
    EXPECT_EQ(C.Read().Status, 0);
  }
  ExpectServing();
}

TEST_F(ServerTest, SlowClientsAreClosedAfterTheReadTimeout) {
  Server.Settings().ReadTimeout = 300ms;
  Start();
  {
    TClient Slow(Port);
    // The blank line never comes, so the request stays unfinished and only the timeout can end it.
    Slow.Send("GET / HTTP/1.1\r\nHost: x\r\n");
    EXPECT_TRUE(Slow.ClosedByServer());
  }
  {
    // An idle keep-alive connection counts as well.
    TClient Idle(Port);
    EXPECT_EQ(Idle.Request(GetText("/")).Status, 200);
    EXPECT_TRUE(Idle.ClosedByServer());
  }
  ExpectServing();
}

// ---------------------------------------------------------------------------
// Connections under pressure

TEST_F(ServerTest, StartRaisesTheFileLimitToTheHardLimit) {
  // Start changes the limit of the whole process, so the old state is read first and the soft
  // limit lowered to 256. The hard limit stays as it is, which allows raising the soft one again
  // without special rights.
  rlimit Limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Limit), 0);
  if (Limit.rlim_max <= 256) GTEST_SKIP() << "hard limit too low to lower";
  rlimit Low{256, Limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Low), 0);
  Start();
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Limit), 0);
  EXPECT_EQ(Limit.rlim_cur, Limit.rlim_max);
}

// A server out of descriptors sheds its oldest idle kept-alive connection
// for each new client instead of leaving it waiting for a read timeout.
TEST(ServerUnderPressure, AtTheFileLimitNewClientsAreServed) {
#ifdef TAPKIT_SANITIZE
  // The sanitizers' runtime opens descriptors of its own to check a pointer
  // and reports a fault when there are none left.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  // A file of the static folder, which the server cannot open while it is
  // out of descriptors: that is no 404.
  const fs::path Folder = fs::temp_directory_path() / ("tapkit-fd-limit-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  std::ofstream(Folder / "here.txt") << "here";
  const TChildServer Child = ForkServer([&Folder] {
    // Sets the hard limit as well, because Start raises the soft limit as far as the hard one. The
    // change is made in the child, where it cannot starve the test program.
    rlimit Tight{48, 48};
    ::setrlimit(RLIMIT_NOFILE, &Tight);
    TIWServer S;
    S.Settings().Port = 0;
    // Much longer than the test should take, so an early close of an idle connection comes from
    // the lack of descriptors and not from the timeout.
    S.Settings().ReadTimeout = 60s;
    S.Settings().StaticFolder = Folder.string();
    S.SetMainForm<TServerTestForm>();
    return S.Run();
  });
  ASSERT_NE(Child.Port, 0);
  const unsigned short Port = Child.Port;
  std::vector<std::unique_ptr<TClient>> Clients;
  // 80 connections against 48 descriptors, each kept open after its answer. The server can serve
  // the later ones only by closing earlier ones.
  for (int I = 0; I < 80; ++I) {
    auto Client = std::make_unique<TClient>(Port);
    int Status = Client->Request(GetText("/missing")).Status;
    EXPECT_EQ(Status, 404) << "client " << I;
    if (Status != 404) break;
    Clients.push_back(std::move(Client));
  }
  // The first client has been idle the longest and must be among those closed, while the newest
  // can still make another request.
  EXPECT_TRUE(Clients.front()->ClosedByServer());
  EXPECT_EQ(Clients.back()->Request(GetText("/missing")).Status, 404);
  // Connections part-way through a request are not shed: with enough of
  // them every descriptor is taken, and the file cannot be opened.
  std::vector<std::unique_ptr<TClient>> Busy;
  for (int I = 0; I < 60; ++I) {
    // Some of these may not be accepted any more, so a refusal is no failure. The request lacks
    // its blank line, which makes the connection count as busy.
    Busy.push_back(std::make_unique<TClient>(Port, true));
    Busy.back()->Send("GET /here.txt HTTP/1.1\r\n");
  }
  // Time for the server to take them in (it takes them as fast as they come).
  std::this_thread::sleep_for(500ms);
  // Completes the oldest of the unfinished requests. The file exists, so the right answer is 503
  // with a hint to retry soon, as it merely cannot be opened at the moment.
  Busy.front()->Send("Host: x\r\n\r\n");
  TReply Answer = Busy.front()->Read();
  EXPECT_EQ(Answer.Status, 503);
  EXPECT_EQ(Answer.Header("retry-after"), "1");
  ::kill(Child.Pid, SIGTERM);
  int Status = 0;
  ASSERT_EQ(::waitpid(Child.Pid, &Status, 0), Child.Pid);
  fs::remove_all(Folder);
}

// A long pipeline answered as it comes must not nest the reading of each
// request inside the answer to the last: the server's thread has a small
// stack here, which that would outgrow within some thousands of requests.
TEST(ServerUnderPressure, ALongPipelineKeepsToASmallStack) {
  const TChildServer Child = ForkServer([] {
    pthread_attr_t Small;
    pthread_attr_init(&Small);
#ifdef TAPKIT_SANITIZE
    pthread_attr_setstacksize(&Small, 512 * 1024);
#else
    // 64 KB are plenty for a loop but not for thousands of nested calls. Under the sanitizers,
    // whose frames are larger, more is allowed.
    pthread_attr_setstacksize(&Small, 64 * 1024);
#endif
    pthread_t Thread;
    // Static, because the thread function has to be a plain function pointer and a lambda that
    // captured it could not be converted to one. It stays 1 if the thread never sets it.
    static int Result = 1;
    pthread_create(&Thread, &Small, [](void*) -> void* {
      TIWServer S;
      S.Settings().Port = 0;
      S.SetMainForm<TServerTestForm>();
      Result = S.Run();
      return nullptr;
    }, nullptr);
    pthread_join(Thread, nullptr);
    return Result;
  });
  ASSERT_NE(Child.Port, 0);
  constexpr int Requests = 200000;
  TClient Client(Child.Port);
  // Sending and reading have to go on at the same time. If one thread sent everything first, the
  // answers would fill the buffers, the server would stop reading, and both sides would wait. Send
  // uses only the descriptor and Read alone touches FIn, so the two threads share no changing
  // data.
  std::thread Sender([&] {
    const std::string Block = Repeat(GetText("/missing"), 1000);
    for (int I = 0; I < Requests / 1000; ++I) Client.Send(Block);
  });
  int Answered = 0;
  while (Answered < Requests && Client.Read().Status == 404) ++Answered;
  Sender.join();
  // The reading stops at the first answer that is missing or wrong, so a lower number also shows
  // how far the server came.
  EXPECT_EQ(Answered, Requests);
  ::kill(Child.Pid, SIGTERM);
  int Status = 0;
  ASSERT_EQ(::waitpid(Child.Pid, &Status, 0), Child.Pid);
  // If the stack were outgrown, the child would die by a signal, which the message then names.
  EXPECT_TRUE(WIFEXITED(Status)) << "ended by signal " << WTERMSIG(Status);
}

// ---------------------------------------------------------------------------
// Files

const std::string_view TestResource = "hello internal file";

TEST_F(ServerTest, InternalFilesWithETag) {
  // Registers the content under a name and then gives the name a URL. Both calls come before Start
  // and do not go through the Server object, so the names differ from those in the test of the
  // heads.
  RegisterResource("TEST_SERVER_RES", TestResource, "text/plain; charset=utf-8");
  TIWServerInternalFiles::Add("TEST_SERVER_RES", "/test/server-res.txt");
  Start();
  TClient C(Port);
  TReply R = C.Request(GetText("/test/server-res.txt"));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body, TestResource);
  EXPECT_EQ(R.Header("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(R.Header("cache-control"), "public, max-age=3600");
  std::string ETag = R.Header("etag");
  ASSERT_GE(ETag.size(), 3u);
  EXPECT_EQ(ETag.front(), '"');
  EXPECT_EQ(ETag.back(), '"');

  // A matching tag gives 304 without a body, and a different one the file again. All requests here
  // share one connection, so a 304 with stray body bytes would upset the next answer.
  TReply Cached = C.Request(GetText("/test/server-res.txt", "If-None-Match: " + ETag + "\r\n"));
  EXPECT_EQ(Cached.Status, 304);
  EXPECT_EQ(Cached.Body, "");
  EXPECT_EQ(C.Request(GetText("/test/server-res.txt", "If-None-Match: \"other\"\r\n")).Status, 200);
  EXPECT_EQ(C.Request(GetText("/$/tapkit.js")).Status, 200);
}

// Browsers ask for it on their own: a real icon, not a 404.
TEST_F(ServerTest, DefaultIcon) {
  Start();
  TReply R = Get("/favicon.ico");
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Header("content-type"), "image/x-icon");
  ASSERT_GE(R.Body.size(), 22u);
  // The length is given explicitly because the text begins with zero bytes, at which an ordinary
  // literal would end.
  EXPECT_EQ(R.Body.substr(0, 4), std::string("\0\0\1\0", 4));  // an ICO file's header
}

// Adds a folder on disk to the server. The file to be kept from clients lies beside the served
// folder www and not in it, and two links inside www lead one out of it and one to a file within.
// The extension .CSS in capitals checks that types are found in any case.
class StaticFolderTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // The process id keeps runs side by side apart. Anything left under that name by an earlier
    // run is removed before the folder is filled.
    Base = fs::temp_directory_path() / ("tapkit-static-" + std::to_string(::getpid()));
    fs::remove_all(Base);
    fs::create_directories(Base / "www" / "sub");
    std::ofstream(Base / "www" / "index.html") << "<p>static page</p>";
    std::ofstream(Base / "www" / "sub" / "style.CSS") << "p{}";
    std::ofstream(Base / "www" / "data.bin") << "bytes";
    std::ofstream(Base / "secret.txt") << "not for you";
    fs::create_symlink(Base / "secret.txt", Base / "www" / "out.txt");
    fs::create_symlink(Base / "www" / "index.html", Base / "www" / "in.html");
    Server.Settings().StaticFolder = (Base / "www").string();
  }
  void TearDown() override {
    // The server is stopped first, so that it no longer reads from the folder when it is deleted.
    ServerTest::TearDown();
    fs::remove_all(Base);
  }
  fs::path Base;
};

TEST_F(StaticFolderTest, ServesFilesInsideTheFolderOnly) {
  Start();
  // Escapes are decoded before the path is judged: %73 is just an s, but %2e%2e is the way up and
  // %5c a backslash. Paths that climb, hold a zero byte or cannot be decoded are 400. A link that
  // leaves the folder, a folder itself and a file name with a slash behind it are 404, like a
  // missing file.
  struct TCase {
    std::string Path;
    int Status;
    std::string Type;
    std::string Body;
  } Cases[] = {
      {"/index.html", 200, "text/html; charset=utf-8", "<p>static page</p>"},
      {"/sub/style.CSS?v=2", 200, "text/css; charset=utf-8", "p{}"},
      {"/sub/%73tyle.CSS", 200, "text/css; charset=utf-8", "p{}"},
      {"/data.bin", 200, "application/octet-stream", "bytes"},
      {"/in.html", 200, "text/html; charset=utf-8", "<p>static page</p>"},
      {"/out.txt", 404, "", ""},
      {"/../secret.txt", 400, "", ""},
      {"/%2e%2e/secret.txt", 400, "", ""},
      {"/sub/..%2F..%2Fsecret.txt", 400, "", ""},
      {"/sub/%2E%2E/%2e%2e/secret.txt", 400, "", ""},
      {"/..%5csecret.txt", 400, "", ""},
      {"/index.html%00.txt", 400, "", ""},
      {"/bad%zzescape", 400, "", ""},
      {"/sub", 404, "", ""},
      {"/index.html/", 404, "", ""},
      {"/sub/style.CSS/", 404, "", ""},
      {"/missing.html", 404, "", ""},
  };
  for (const auto& C : Cases) {
    TReply R = Get(C.Path);
    EXPECT_EQ(R.Status, C.Status) << C.Path;
    if (C.Status != 200) {
      // Whatever the status, the content of the file outside must not be in the answer.
      EXPECT_EQ(R.Body.find("not for you"), std::string::npos) << C.Path;
      continue;
    }
    EXPECT_EQ(R.Header("content-type"), C.Type) << C.Path;
    EXPECT_EQ(R.Body, C.Body) << C.Path;
  }
  ExpectServing();
}

TEST_F(StaticFolderTest, TheSitesOwnIconReplacesTheDefault) {
  Start();
  const std::string Default = Get("/favicon.ico").Body;
  ASSERT_EQ(Default.substr(0, 4), std::string("\0\0\1\0", 4));
  // Written while the server runs: the folder is looked at for each request, so the file takes
  // effect at once, and the built-in icon returns when it is removed.
  std::ofstream(Base / "www" / "favicon.ico") << "own icon";
  TReply R = Get("/favicon.ico");
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body, "own icon");
  fs::remove(Base / "www" / "favicon.ico");
  EXPECT_EQ(Get("/favicon.ico").Body, Default);
}

TEST_F(StaticFolderTest, ETagFollowsTheFile) {
  Start();
  TReply R = Get("/index.html");
  std::string ETag = R.Header("etag");
  ASSERT_FALSE(ETag.empty());
  TReply Cached = Get("/index.html", "If-None-Match: " + ETag + "\r\n");
  // The complete head of a 304; Read has cut off the last CR LF, so the text ends with the tag.
  EXPECT_EQ(Cached.Head, "HTTP/1.1 304 Not Modified\r\nETag: " + ETag);
  TClient C(Port);
  EXPECT_EQ(C.Request("HEAD /index.html HTTP/1.1\r\nHost: x\r\n\r\n", true).Head,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nETag: " + ETag + "\r\nContent-Length: 18");
  // The new text is longer, so the file differs in size even if its time stamp happened to stay
  // the same.
  std::ofstream(Base / "www" / "index.html") << "<p>changed, and longer</p>";
  TReply Changed = Get("/index.html", "If-None-Match: " + ETag + "\r\n");
  EXPECT_EQ(Changed.Status, 200);
  EXPECT_EQ(Changed.Body, "<p>changed, and longer</p>");
  EXPECT_NE(Changed.Header("etag"), ETag);
}

// ---------------------------------------------------------------------------
// Compressed answers and the scripts' URLs

// The body as it was before its Content-Encoding; empty when it cannot be
// undone.
std::string Decoded(const TReply& R) {
  const std::string Coding = R.Header("content-encoding");
  if (Coding.empty()) return R.Body;
  std::string Out;
  if (Coding == "gzip") {
    z_stream Z{};
    // Adding 16 to the window bits tells zlib to expect a gzip header and trailer, not its own
    // format.
    if (inflateInit2(&Z, 16 + MAX_WBITS) != Z_OK) return {};
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(R.Body.data()));
    Z.avail_in = static_cast<uInt>(R.Body.size());
    char Buffer[16384];
    int Ec;
    // Each pass unpacks up to 16 KB. The loop goes on while zlib reports progress and ends with
    // Z_STREAM_END for a complete stream; a damaged or cut one ends with another code and gives an
    // empty text.
    do {
      Z.next_out = reinterpret_cast<Bytef*>(Buffer);
      Z.avail_out = sizeof Buffer;
      Ec = inflate(&Z, Z_NO_FLUSH);
      Out.append(Buffer, sizeof Buffer - Z.avail_out);
    } while (Ec == Z_OK);
    inflateEnd(&Z);
    return Ec == Z_STREAM_END ? Out : std::string();
  }
#ifdef TAPKIT_HAVE_BROTLI
  if (Coding == "br") {
    // Room for 1 MB of decoded text; anything larger counts as a failure. Size goes in as the
    // space available and comes back as the length used.
    Out.resize(1 << 20);
    size_t Size = Out.size();
    if (BrotliDecoderDecompress(R.Body.size(), reinterpret_cast<const uint8_t*>(R.Body.data()), &Size,
                                reinterpret_cast<uint8_t*>(Out.data())) != BROTLI_DECODER_RESULT_SUCCESS)
      return {};
    Out.resize(Size);
    return Out;
  }
#endif
  // A coding that cannot be undone, brotli included when the library is not built in, gives an
  // empty text and so fails the comparison.
  return {};
}

#ifdef TAPKIT_HAVE_BROTLI
// The coding expected when the browser takes gzip and brotli alike.
constexpr const char* Best = "br";
#else
constexpr const char* Best = "gzip";
#endif

TEST(HttpUtil, AcceptEncodingWeights) {
  // Weights are in thousandths, so q=0.25 is 250. Values above 1 are cut to 1000, 0.0001 is too
  // fine and becomes 0, and an unreadable weight counts as 0. The star speaks only for codings not
  // named: in "br;q=0, *;q=0.1" gzip gets 100 and br stays 0.
  struct TCase {
    std::string_view Field;
    int Gzip, Br;
  } Cases[] = {
      {"gzip, deflate, br, zstd", 1000, 1000},
      {"gzip;q=0.8, br;q=0.5", 800, 500},
      {"GZIP; Q=0.25", 250, 0},
      {"br;q=0, *;q=0.1", 100, 0},
      {"*", 1000, 1000},
      {"gzip;q=0", 0, 0},
      {"gzip;q=1.5, br;q=0.0001", 1000, 0},
      {"gzip;q=x", 0, 0},
      {"x-gzip", 1000, 0},
      {"identity", 0, 0},
      {"", 0, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(httputil::CodingWeight(C.Field, "gzip"), C.Gzip) << C.Field;
    EXPECT_EQ(httputil::CodingWeight(C.Field, "br"), C.Br) << C.Field;
  }
}

// Pages and long callback answers go coded as the browser takes them, the
// same text once undone; short answers, and browsers that take no coding,
// get them as they are.
TEST_F(ServerTest, AnswersGoCompressedWhenTheBrowserTakesIt) {
  Start();
  TPage P = OpenPage();
  // Loaded with the cookie, as is every page compared with it below. A new session's page would
  // hold another token and differ.
  const TReply Plain = Get("/", P.Cookie);
  ASSERT_EQ(Plain.Status, 200);
  ASSERT_GT(Plain.Body.size(), 1024u);
  EXPECT_EQ(Plain.Header("vary"), "Accept-Encoding");
  EXPECT_FALSE(Plain.Has("content-encoding"));
  // With "br;q=0, gzip" brotli is named but ruled out, so gzip has to be chosen. An empty Coding
  // means that the page goes out as it is.
  struct TCase {
    std::string Accept, Coding;
  } Cases[] = {
      {"gzip", "gzip"}, {"gzip, deflate, br, zstd", Best}, {"br;q=0, gzip", "gzip"}, {"gzip;q=0", ""}, {"identity", ""},
  };
  for (const auto& C : Cases) {
    TReply Page = Get("/", P.Cookie + "Accept-Encoding: " + C.Accept + "\r\n");
    EXPECT_EQ(Page.Header("content-encoding"), C.Coding) << C.Accept;
    // Also set on answers that were not compressed, since a cache must know that the same URL can
    // have another form for other browsers.
    EXPECT_EQ(Page.Header("vary"), "Accept-Encoding") << C.Accept;
    EXPECT_EQ(Decoded(Page), Plain.Body) << C.Accept;
    if (!C.Coding.empty()) {
      EXPECT_LT(Page.Body.size(), Plain.Body.size() / 2) << C.Accept;
    }
  }
  const std::string Gzip = "Accept-Encoding: gzip\r\n";
  TClient Client(Port);
  TReply Short = Client.Request(PostText("/$/callback", "IW_CallBack=Test.Echo&IW_Token=" + P.Token, P.Cookie + Gzip));
  EXPECT_EQ(Short.Status, 200);
  EXPECT_FALSE(Short.Has("content-encoding"));
  // A short callback answer is not a candidate for coding at all, so it does not claim to vary
  // either.
  EXPECT_FALSE(Short.Has("vary"));
  TReply Long = Client.Request(PostText("/$/callback", "IW_CallBack=Test.Big&IW_Token=" + P.Token, P.Cookie + Gzip));
  TReply LongPlain = Client.Request(PostText("/$/callback", "IW_CallBack=Test.Big&IW_Token=" + P.Token, P.Cookie));
  EXPECT_EQ(Long.Header("content-encoding"), "gzip");
  EXPECT_EQ(Long.Header("content-type"), "text/xml; charset=utf-8");
  EXPECT_NE(LongPlain.Body.find("line 199"), std::string::npos);
  EXPECT_EQ(Decoded(Long), LongPlain.Body);
  // A HEAD's length is the coded body's.
  TReply Head = Client.Request("HEAD / HTTP/1.1\r\nHost: x\r\n" + P.Cookie + Gzip + "\r\n", true);
  EXPECT_EQ(Head.Header("content-encoding"), "gzip");
  // The length has to match what a GET with the same fields would send, so it must be well below
  // the plain page's.
  EXPECT_LT(std::stoul(Head.Header("content-length")), Plain.Body.size() / 2);

  Server.Stop();
  // With compression switched off the page has just one form, and both fields disappear.
  Server.Settings().Compress = false;
  Start();
  TReply Off = Get("/", Gzip);
  EXPECT_FALSE(Off.Has("content-encoding"));
  EXPECT_FALSE(Off.Has("vary"));
}

// The page names each internal file by its content's hash, which browsers
// keep for a year; any other URL of it, for an hour. Each coding has a tag
// of its own.
TEST_F(ServerTest, ScriptsUnderTheirHashAreKeptForAYear) {
  Start();
  TReply Page = Get("/");
  std::smatch M;
  // The version is 16 hex digits in the query. Taking the URL out of the page makes sure that the
  // page and the file route agree on it.
  ASSERT_TRUE(std::regex_search(Page.Body, M, std::regex("src=\"(/\\$/tapkit\\.js\\?v=[0-9a-f]{16})\"")))
      << Page.Body.substr(0, 400);
  const std::string Versioned = M[1];
  const std::string Runtime(*FindResource("IW_JS_TAPKIT"));
  TReply Kept = Get(Versioned);
  EXPECT_EQ(Kept.Status, 200);
  EXPECT_EQ(Kept.Body, Runtime);
  EXPECT_EQ(Kept.Header("cache-control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(Kept.Header("vary"), "Accept-Encoding");
  // No version, a wrong one, and the right one with a digit too many: each still gets the file but
  // may be kept only for an hour. Otherwise a browser could hold old content for a year under a
  // URL that does not belong to it.
  for (std::string Other : {std::string("/$/tapkit.js"), std::string("/$/tapkit.js?v=0123456789abcdef"),
                            Versioned + "0"})
    EXPECT_EQ(Get(Other).Header("cache-control"), "public, max-age=3600") << Other;

  TReply Coded = Get(Versioned, std::string("Accept-Encoding: ") + Best + "\r\n");
  EXPECT_EQ(Coded.Header("content-encoding"), Best);
  EXPECT_EQ(Coded.Header("cache-control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(Decoded(Coded), Runtime);
  EXPECT_LT(Coded.Body.size(), Runtime.size() / 2);
  EXPECT_NE(Coded.Header("etag"), Kept.Header("etag"));
  const std::string Accept = std::string("Accept-Encoding: ") + Best + "\r\n";
  // A tag is valid only for its own coding. The compressed form's tag gives 304, while the plain
  // form's tag does not and the whole answer is sent again.
  EXPECT_EQ(Get(Versioned, Accept + "If-None-Match: " + Coded.Header("etag") + "\r\n").Status, 304);
  EXPECT_EQ(Get(Versioned, Accept + "If-None-Match: " + Kept.Header("etag") + "\r\n").Status, 200);
}

// A new session's page tells the server once it has loaded, with a post
// of its own, which establishes the session; the page of a session that
// is established already does not.
TEST_F(ServerTest, ThePageOfANewSessionSaysWhenItHasLoaded) {
  // Short, so that Silent expires during the test. Told has to report its loading before the same
  // 300 ms are over.
  Server.Settings().ProvisionalTimeout = 300ms;
  Start();
  TReply First = Get("/");
  EXPECT_NE(First.Body.find("IW.loaded();"), std::string::npos);
  // Put together by hand, because the body of the first answer is needed here and OpenPage does
  // not return it.
  TPage Told = {"Cookie: " + CookieOf(First) + "\r\n", ""};
  std::smatch M;
  ASSERT_TRUE(std::regex_search(First.Body, M, std::regex("IW_Token\"[^>]*value=\"([0-9a-f]+)\"")));
  Told.Token = M[1];
  TPage Silent = OpenPage();

  // No cookie is 409, the token of another session or none at all is 403, and a GET is 405. Two of
  // the refused posts carry the cookie of Silent, and they must not establish it.
  struct TCase {
    std::string Request;
    int Status;
  } Refused[] = {
      {PostText("/$/loaded", "IW_Token=" + Silent.Token), 409},
      {PostText("/$/loaded", "IW_Token=" + Told.Token, Silent.Cookie), 403},
      {PostText("/$/loaded", "", Silent.Cookie), 403},
      {GetText("/$/loaded", Silent.Cookie), 405},
  };
  for (const auto& C : Refused) {
    TClient Client(Port);
    EXPECT_EQ(Client.Request(C.Request).Status, C.Status) << C.Request;
  }
  TClient Client(Port);
  TReply Loaded = Client.Request(PostText("/$/loaded", "IW_Token=" + Told.Token, Told.Cookie));
  EXPECT_EQ(Loaded.Status, 200);
  EXPECT_EQ(Loaded.Body, "");
  EXPECT_EQ(Loaded.Header("cache-control"), "no-store");
  // Told is established now, so loading its page again must not ask for another report.
  EXPECT_EQ(Get("/", Told.Cookie).Body.find("IW.loaded();"), std::string::npos);

  // Waits for Silent to go. Its post is then refused, while Told has outlived the provisional
  // timeout and still answers.
  for (int I = 0; I < 500 && Server.SessionCount() != 1; ++I) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(CallBack(Silent, "IW_CallBack=Test.Echo&IW_Token=" + Silent.Token).Status, 409);
  EXPECT_EQ(CallBack(Told, "IW_CallBack=Test.Echo&IW_Token=" + Told.Token).Status, 200);
}

}  // namespace
