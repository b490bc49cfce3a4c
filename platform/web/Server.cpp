// TIWServer: what a program sees of the server; its parts are under server/.
#include "Server.h"

#include <iostream>

#include "rtl/Version.h"
#include "server/Core.h"

namespace tapkit {

// Runs the embedded server by handing the settings and form factory to a core object, rebuilt for
// each run. Run lends the calling thread to the core's first loop and ends the sessions itself
// once that loop returns; Start leaves all serving to background threads, and Stop then does the
// waiting. A stopped core stays in place until the next start, so the port and session count can
// still be asked for.
struct TIWServer::TImpl : server::TServerCore {
  using TServerCore::TServerCore;
};

namespace {

std::string HostForURL(const std::string& Host) {
  if (Host.find(':') != std::string::npos && Host.front() != '[') return "[" + Host + "]";
  return Host;
}

}  // namespace

TIWServer::TIWServer() = default;

TIWServer::TIWServer(int argc, char** argv) {
  if (argc > 0 && argv[0] && *argv[0]) FProgram = argv[0];
  try {
    ReadOptions(argc, argv);
  } catch (const Exception& E) {
    FOptionError = E.what();
  }
}

TIWServer::~TIWServer() { Stop(); }

void TIWServer::SetFormFactory(TIWApplication::TFormFactory Factory) { FFactory = std::move(Factory); }

int TIWServer::Run() {
  if (!FOptionError.empty()) {
    std::cerr << FProgram << ": " << FOptionError << "\n" << Usage(FProgram) << std::flush;
    return 2;
  }
  if (FHelp) {
    std::cout << Usage(FProgram) << std::flush;
    return 0;
  }
  if (FVersion) {
    std::cout << VersionLine(FProgram) << "\n" << std::flush;
    return 0;
  }
  if (FImpl && !FImpl->Stopping) throw Exception("the server is already running");
  FImpl.reset();
  try {
    FImpl = std::make_unique<TImpl>(FSettings, FFactory);
  } catch (const Exception& E) {
    std::string_view Name = FProgram;
    if (const size_t Slash = Name.find_last_of('/'); Slash != std::string_view::npos) Name.remove_prefix(Slash + 1);
    std::cerr << Name << ": " << E.what() << std::endl;
    return 1;
  }
  // Set before Begin, so that a Stop from another thread only asks and leaves Join and EndSessions
  // to this call.
  FImpl->RunMode = true;
  // This thread serves the first loop.
  FImpl->Begin(true, 1);
  if (!FSettings.Quiet)
    std::cout << "listening on http://" << HostForURL(FSettings.Host) << ":" << FImpl->BoundPort << "\n"
              << std::flush;
  FImpl->Serve(FImpl->Loops[0].get());
  FImpl->Join();
  FImpl->EndSessions();
  return 0;
}

unsigned short TIWServer::Start() {
  if (!FOptionError.empty()) throw Exception(FOptionError);
  if (FImpl && !FImpl->Stopping) throw Exception("the server is already running");
  // Joins a core whose stop was only requested from one of its own threads, before it is
  // destroyed.
  Stop();
  FImpl.reset();
  FImpl = std::make_unique<TImpl>(FSettings, FFactory);
  FImpl->Begin(false, 0);
  if (!FSettings.Quiet)
    std::cout << "listening on http://" << HostForURL(FSettings.Host) << ":" << FImpl->BoundPort << "\n"
              << std::flush;
  return FImpl->BoundPort;
}

void TIWServer::Stop() {
  if (!FImpl) return;
  FImpl->RequestStop();
  // A server thread that joined here would wait for itself.
  if (FImpl->RunMode || FImpl->OwnThread()) return;
  FImpl->Join();
  FImpl->EndSessions();
}

unsigned short TIWServer::Port() const { return FImpl ? FImpl->BoundPort : 0; }

size_t TIWServer::SessionCount() const { return FImpl ? FImpl->SessionCount() : 0; }

}  // namespace tapkit
