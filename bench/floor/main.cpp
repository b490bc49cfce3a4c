// The floor the load scripts compare the server with: plain epoll, one
// loop a thread (SO_REUSEPORT spreads the connections), keep-alive, and a
// fixed answer to every request: a page that carries a session cookie and
// a token for the load script's first request, a 544-byte XML update like
// the bench server's for every other. Nothing is parsed beyond finding
// where a request ends, so what it costs is the loopback's and the
// kernel's share of a request.
// Usage: tapkit-floor-server [--port N] [--threads N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string Answer(std::string_view Type, std::string_view Extra, std::string_view Body) {
  std::string A = "HTTP/1.1 200 OK\r\nContent-Type: ";
  A.append(Type).append("\r\nContent-Length: ").append(std::to_string(Body.size()));
  A.append("\r\nCache-Control: no-store\r\n").append(Extra).append("\r\n").append(Body);
  return A;
}

const std::string PageAnswer = Answer(
    "text/html; charset=utf-8", "Set-Cookie: tapkit_session=00000000000000000000000000000000; Path=/\r\n",
    "<!DOCTYPE html>\n<html><body><form id=\"SubmitForm\"><input type=\"hidden\" name=\"IW_Token\" "
    "value=\"00000000000000000000000000000000\"></form><div id=\"LABEL1\">0</div></body></html>\n");

const std::string UpdateAnswer = [] {
  std::string Body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n<control id=\"BUTTON1\" type=\"TPEXIPHONEBUTTON\" "
      "left=\"10\" top=\"10\" width=\"100\" height=\"30\" visible=\"true\" enabled=\"true\" zindex=\"0\"/>\n"
      "<control id=\"LABEL1\" type=\"TIWLABEL\" left=\"10\" top=\"60\" width=\"200\" height=\"20\" visible=\"true\" "
      "enabled=\"true\" zindex=\"0\"/>\n<script><![CDATA[var el = document.getElementById(\"BUTTON1Caption\");\r"
      "if (el) {\r  el.innerHTML = \"Tapped\";\r}\r]]></script>\n<script><![CDATA[var el = "
      "document.getElementById(\"LABEL1\");\rif (el) {\r  el.innerHTML = \"1\";\r}\r]]></script>\n</response>\n";
  Body.resize(544, '\n');
  return Answer("text/xml; charset=utf-8", "", Body);
}();

struct TClient {
  int Fd;
  std::string In;
};

// The length of the first whole request in Data, or 0 while it is not all there.
size_t RequestLength(std::string_view Data) {
  size_t End = Data.find("\r\n\r\n");
  if (End == std::string_view::npos) return 0;
  size_t Length = 0;
  for (size_t At = 0; At < End;) {
    size_t Eol = Data.find("\r\n", At);
    std::string_view Line = Data.substr(At, Eol - At);
    if (Line.size() > 15 && strncasecmp(Line.data(), "content-length:", 15) == 0)
      Length = std::strtoul(std::string(Line.substr(15)).c_str(), nullptr, 10);
    At = Eol + 2;
  }
  return End + 4 + Length <= Data.size() ? End + 4 + Length : 0;
}

int Listen(int Port) {
  int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int One = 1;
  ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  ::setsockopt(Fd, SOL_SOCKET, SO_REUSEPORT, &One, sizeof One);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(static_cast<uint16_t>(Port));
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || ::listen(Fd, 1024) != 0) {
    std::perror("tapkit-floor-server: listen");
    std::exit(2);
  }
  return Fd;
}

void Serve(int ListenFd) {
  int Ep = ::epoll_create1(0);
  epoll_event Ev{EPOLLIN, {.ptr = nullptr}};
  ::epoll_ctl(Ep, EPOLL_CTL_ADD, ListenFd, &Ev);
  epoll_event Events[64];
  char Buffer[65536];
  for (;;) {
    int N = ::epoll_wait(Ep, Events, 64, -1);
    for (int I = 0; I < N; ++I) {
      auto* C = static_cast<TClient*>(Events[I].data.ptr);
      if (!C) {
        for (int Fd; (Fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
          int One = 1;
          ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
          epoll_event CEv{EPOLLIN, {.ptr = new TClient{Fd, {}}}};
          ::epoll_ctl(Ep, EPOLL_CTL_ADD, Fd, &CEv);
        }
        continue;
      }
      bool Closed = false;
      for (;;) {
        ssize_t Got = ::recv(C->Fd, Buffer, sizeof Buffer, 0);
        if (Got > 0) {
          C->In.append(Buffer, static_cast<size_t>(Got));
          continue;
        }
        Closed = Got == 0 || errno != EAGAIN;
        break;
      }
      std::string Out;
      while (size_t Length = RequestLength(C->In)) {
        Out += C->In.compare(0, 6, "GET / ") == 0 ? PageAnswer : UpdateAnswer;
        C->In.erase(0, Length);
      }
      // Answers are small: the socket's buffer takes them whole.
      if (!Out.empty() && ::send(C->Fd, Out.data(), Out.size(), MSG_NOSIGNAL) < 0) Closed = true;
      if (Closed) {
        ::close(C->Fd);
        delete C;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int Port = 0, Threads = 1;
  for (int I = 1; I + 1 < argc; I += 2) {
    std::string_view A = argv[I];
    if (A == "--port") Port = std::atoi(argv[I + 1]);
    else if (A == "--threads") Threads = std::max(1, std::atoi(argv[I + 1]));
  }
  int First = Listen(Port);
  sockaddr_in Bound{};
  socklen_t Size = sizeof Bound;
  ::getsockname(First, reinterpret_cast<sockaddr*>(&Bound), &Size);
  int BoundPort = ntohs(Bound.sin_port);
  std::vector<std::thread> Pool;
  for (int T = 1; T < Threads; ++T) Pool.emplace_back(Serve, Listen(BoundPort));
  std::printf("listening on http://127.0.0.1:%d/\n", BoundPort);
  std::fflush(stdout);
  Serve(First);
}
