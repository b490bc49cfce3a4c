// The server under floods from one host, over loopback, bounded in bytes,
// requests and time: header lines without values on a few connections, and
// page loads without a cookie past the session table's size, after which a
// new visitor must still get a page and have its taps answered.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tapkit.h"

using namespace tapkit;

namespace {

// Each benchmark starts a TIWServer inside its own process and drives it from threads that each
// hold a TSocketClient, so the memory and time figures include the client side as well. FloodForm
// gives every session one button whose tap can be answered. The threads report through atomics
// captured by reference, which is why they are joined before the counters are read and the server
// is stopped. The results are counters and a manually set time; a refusal or a failed tap shows up
// as a number and does not abort the run.
class FloodForm : public TIWAppForm {
 public:
  explicit FloodForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    auto* Button = new TPEXIPhoneButton(this);
    Button->SetName("Button1");
    Button->SetParent(this);
    Button->OnAsyncButtonClick = [Button](TObject*, TStringList&) { Button->SetCaption("Tapped"); };
  }
};

// Resident memory of the process, in MB.
double ResidentMB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  // The kernel gives the value in kB after padding, which stod skips, and it stops at the unit:
  // "VmRSS:   204800 kB" yields 200.
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stod(Line.substr(6)) / 1024.0;
  return 0;
}

// A blocking HTTP client for one keep-alive connection. FIn keeps bytes that arrived past the
// current answer, so the next Read starts with them. The object owns its descriptor and closes it
// once, so don't copy it.
class TSocketClient {
 public:
  explicit TSocketClient(unsigned short Port) {
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(Port);
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FOk = ::connect(FFd, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
  }
  ~TSocketClient() { ::close(FFd); }
  // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed by
  // the server into an error return, where SIGPIPE would end the whole benchmark. After one
  // failure FOk stays false and later calls return at once.
  bool Send(std::string_view Data) {
    while (FOk && !Data.empty()) {
      ssize_t N = ::send(FFd, Data.data(), Data.size(), MSG_NOSIGNAL);
      if (N <= 0) return FOk = false;
      Data.remove_prefix(static_cast<size_t>(N));
    }
    return FOk;
  }
  // The status of the next answer (0 when the connection ends first); its
  // head goes to Head, and a Content-Length body is read past.
  int Read(std::string* Head = nullptr, std::string* Body = nullptr) {
    size_t End;
    while ((End = FIn.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return 0;
    std::string H = FIn.substr(0, End);
    FIn.erase(0, End + 4);
    size_t Length = 0;
    std::smatch M;
    // Requiring the line break in front ties the match to the start of a header line. Without a
    // match Length stays 0 and nothing is taken as body.
    if (std::regex_search(H, M, std::regex("\r\nContent-Length: ([0-9]+)", std::regex::icase)))
      Length = std::stoul(M[1]);
    // If the connection ends early, the body is handed over short; the min below keeps the erase
    // within what arrived.
    while (FIn.size() < Length)
      if (!Fill()) break;
    if (Body) *Body = FIn.substr(0, Length);
    FIn.erase(0, std::min(Length, FIn.size()));
    if (Head) *Head = H;
    // In "HTTP/1.1 200 OK" the three digits start at offset 9, so a head needs at least 12
    // characters to hold a status.
    return H.size() >= 12 ? std::stoi(H.substr(9, 3)) : 0;
  }

 private:
  // Waits at most 10 seconds for data, so a silent server makes Read give up instead of blocking
  // its thread for good. Timeout, error and end of stream all return false.
  bool Fill() {
    pollfd P{FFd, POLLIN, 0};
    if (::poll(&P, 1, 10000) <= 0) return false;
    char Buffer[65536];
    ssize_t N = ::recv(FFd, Buffer, sizeof Buffer, 0);
    if (N <= 0) return false;
    FIn.append(Buffer, static_cast<size_t>(N));
    return true;
  }
  int FFd = -1;
  bool FOk = false;
  std::string FIn;
};

// Six connections each send one request head of up to 19 MB of "A:" lines.
void BM_EmptyHeaderFieldFlood(benchmark::State& State) {
  constexpr int Connections = 6;
  constexpr size_t PerConnection = 19u << 20;
  for (auto _ : State) {
    TIWServer Server;
    Server.Settings().Port = 0;
    Server.Settings().Quiet = true;
    Server.SetMainForm<FloodForm>();
    unsigned short Port = Server.Start();
    // Taken after Start so that the server's own start-up is not counted as growth; Peak begins at
    // the same value, so the growth can't be negative.
    double Before = ResidentMB(), Peak = Before;
    std::atomic<size_t> Sent{0};
    std::atomic<int> Answered{0}, Done{0};
    std::vector<std::thread> Clients;
    auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Connections; ++I)
      Clients.emplace_back([&] {
        TSocketClient C(Port);
        std::string Lines;
        for (int K = 0; K < 16384; ++K) Lines += "A:\r\n";
        C.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        size_t Mine = 0;
        while (Mine < PerConnection && C.Send(Lines)) Mine += Lines.size();
        Sent += Mine;
        C.Send("\r\n");
        // Read does not look at FOk, so an answer sent before the server stopped taking data can
        // still be picked up.
        if (C.Read() != 0) ++Answered;
        ++Done;
      });
    // Done is raised last in each client, so Answered is final when this loop ends. A peak shorter
    // than the 5 ms between samples can be missed.
    while (Done < Connections) {
      Peak = std::max(Peak, ResidentMB());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& T : Clients) T.join();
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    State.counters["sent_MB"] = static_cast<double>(Sent) / (1 << 20);
    State.counters["answered"] = Answered.load();
    State.counters["rss_growth_MB"] = Peak - Before;
    Server.Stop();
  }
}
BENCHMARK(BM_EmptyHeaderFieldFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cookie-less page loads, 12,000 over 8 keep-alive connections against a
// table of 10,000 sessions; then a new visitor loads the page, its script
// and taps once while the flood goes on.
void BM_CookielessPageFlood(benchmark::State& State) {
  constexpr int Connections = 8, Requests = 12000;
  for (auto _ : State) {
    TIWServer Server;
    Server.Settings().Port = 0;
    Server.Settings().Quiet = true;
    Server.SetMainForm<FloodForm>();
    unsigned short Port = Server.Start();
    std::atomic<int> Next{0}, Refused{0};
    std::atomic<bool> Full{false};
    std::atomic<double> FillSeconds{0};
    auto Start = std::chrono::steady_clock::now();
    // Count is the total for all threads, not for each: they draw request numbers from the shared
    // Next. Every thread draws one number too many before it stops, so 8 threads leave Next at
    // 12,008 after the first wave.
    auto Flood = [&](int Count) {
      TSocketClient C(Port);
      for (int I = Next++; I < Count; I = Next++) {
        C.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        int Status = C.Read();
        if (Status == 503) ++Refused;
        // FillSeconds stays 0 if the table never reaches its limit.
        if (!Full && Server.SessionCount() >= Server.Settings().MaxSessions) {
          Full = true;
          FillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        }
      }
    };
    std::vector<std::thread> Clients;
    for (int I = 0; I < Connections; ++I) Clients.emplace_back(Flood, Requests);
    for (auto& T : Clients) T.join();
    // Read before the visitor starts, so the second wave and the visitor's pause stay out of the
    // reported time.
    double FloodSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();

    // The visitor, while a second wave goes on.
    Next = 0;
    // The old thread objects are already joined, and joining them again below would throw.
    Clients.clear();
    for (int I = 0; I < Connections; ++I) Clients.emplace_back(Flood, 4000);
    TSocketClient V(Port);
    std::string Head, Body;
    V.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    int Page = V.Read(&Head, &Body);
    int Tap = 0;
    std::smatch Cookie, Token;
    // Without a page, a cookie and a token no tap is tried, and visitor_tap stays 0. The matches
    // point into Head and Body, so neither string may change until both values are copied out.
    if (Page == 200 && std::regex_search(Head, Cookie, std::regex("Set-Cookie: (tapkit_session=[0-9a-f]+)")) &&
        std::regex_search(Body, Token, std::regex("IW_Token\"[^>]*value=\"([0-9a-f]+)\""))) {
      std::string CookieLine = "Cookie: " + Cookie[1].str() + "\r\n";
      V.Send("GET /$/tapkit.js HTTP/1.1\r\nHost: 127.0.0.1\r\n" + CookieLine + "\r\n");
      // Takes the script's answer off the connection; otherwise the Read after the tap would
      // return this status.
      V.Read();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::string Post = "IW_CallBack=BUTTON1.DoOnAsyncButtonClick&IW_Token=" + Token[1].str();
      V.Send("POST /$/callback HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
             CookieLine + "Content-Length: " + std::to_string(Post.size()) + "\r\n\r\n" + Post);
      Tap = V.Read();
    }
    // The flood threads call Server.SessionCount(), so they must end before the server stops.
    for (auto& T : Clients) T.join();
    State.SetIterationTime(FloodSeconds);
    State.counters["fill_s"] = FillSeconds.load();
    State.counters["refused"] = Refused.load();
    State.counters["visitor_page"] = Page;
    State.counters["visitor_tap"] = Tap;
    Server.Stop();
  }
}
BENCHMARK(BM_CookielessPageFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
