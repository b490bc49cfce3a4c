// The command line of a server program.
#include <charconv>
#include <chrono>
#include <filesystem>
#include <string>

#include "../Server.h"

namespace tapkit {

namespace {

// Turns a server's command line into its settings and writes the matching help text. One pass over
// the arguments checks each value before storing it in FSettings, and a bad argument ends the pass
// with an exception whose message names it. Settings stored before that point stay changed.
// Numbers go through one range-checked parser, whose limits must fit an int because the result is
// narrowed to one. The help text takes its defaults from a fresh settings object, so it shows them
// whatever has been read.
int ParseNumber(std::string_view Option, std::string_view Text, long long Min, long long Max) {
  long long Value = 0;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // The end pointer must reach the end of the text, so "80x" is refused although 80 was read. A
  // number too big for long long is reported through Ec, and a leading blank or '+' does not parse
  // at all.
  if (Text.empty() || Ec != std::errc() || End != Text.data() + Text.size() || Value < Min || Value > Max)
    throw Exception(std::string(Option) + ": expected a number from " + std::to_string(Min) + " to " +
                    std::to_string(Max) + ", got \"" + std::string(Text) + "\"");
  return static_cast<int>(Value);
}

}  // namespace

// Compares character ranges itself, so the locale has no say in what counts as a letter. A name of
// 32 characters passes, one of 33 or an empty one does not.
bool TIWServer::IsInstanceName(std::string_view Name) {
  if (Name.empty() || Name.size() > 32) return false;
  for (char C : Name)
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_'))
      return false;
  return true;
}

// A repeated option overwrites its earlier value, except --allowed-host, which adds to a list.
// --help and --version only set a flag: the loop goes on, and a bad argument after them still
// throws.
void TIWServer::ReadOptions(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    std::string_view Arg = argv[I];
    std::string_view Name = Arg, Value;
    bool Inline = false;
    // Splits at the first '=' only: "--static=a=b" gives the name "--static" and the value "a=b".
    // Arguments without the two dashes are left whole.
    if (auto Eq = Arg.find('='); Arg.substr(0, 2) == "--" && Eq != std::string_view::npos) {
      Name = Arg.substr(0, Eq);
      Value = Arg.substr(Eq + 1);
      Inline = true;
    }
    auto Next = [&]() -> std::string_view {
      if (Inline) return Value;
      if (I + 1 >= argc) throw Exception(std::string(Name) + " needs a value (see --help)");
      return argv[++I];
    };
    if (Name == "--help" || Name == "-h") {
      FHelp = true;
    } else if (Name == "--version" && !Inline) {
      // Switches that take no value require !Inline, so "--dev=1" falls through to the unknown
      // option error.
      FVersion = true;
    } else if (Name == "--dev" && !Inline) {
      FSettings.DevMode = true;
    } else if (Name == "--host") {
      std::string_view Host = Next();
      if (Host.empty()) throw Exception("--host: empty host");
      FSettings.Host = Host;
    } else if (Name == "--port") {
      // The upper limit of 65535 keeps the cast to unsigned short from losing anything.
      FSettings.Port = static_cast<unsigned short>(ParseNumber(Name, Next(), 0, 65535));
    } else if (Name == "--threads") {
      FSettings.Threads = ParseNumber(Name, Next(), 1, 256);
    } else if (Name == "--static") {
      std::string Folder(Next());
      std::error_code Ec;
      // With the error_code overload a failed lookup returns false instead of throwing, so it ends
      // in the same message as a path that is no folder.
      if (Folder.empty() || !std::filesystem::is_directory(Folder, Ec)) throw Exception("--static: not a folder: \"" + Folder + "\"");
      FSettings.StaticFolder = Folder;
    } else if (Name == "--session-timeout") {
      FSettings.SessionTimeout = std::chrono::seconds(ParseNumber(Name, Next(), 1, 365 * 24 * 3600));
    } else if (Name == "--provisional-timeout") {
      FSettings.ProvisionalTimeout = std::chrono::seconds(ParseNumber(Name, Next(), 1, 24 * 3600));
    } else if (Name == "--max-sessions") {
      FSettings.MaxSessions = static_cast<size_t>(ParseNumber(Name, Next(), 1, 100000000));
    } else if (Name == "--instance") {
      std::string_view Instance = Next();
      if (!IsInstanceName(Instance))
        throw Exception("--instance: expected up to 32 letters, digits, '-' or '_', got \"" + std::string(Instance) + "\"");
      FSettings.Instance = Instance;
    } else if (Name == "--allowed-host") {
      std::string_view Host = Next();
      // Refusing '/' and '@' catches a whole URL or a user part given in place of a bare host
      // name.
      if (Host.empty() || Host.find_first_of(" /@") != std::string_view::npos)
        throw Exception("--allowed-host: expected a host name, got \"" + std::string(Host) + "\"");
      FSettings.AllowedHosts.emplace_back(Host);
    } else if (Name == "--secure-cookie" && !Inline) {
      FSettings.SecureCookie = true;
    } else if (Name == "--trust-forwarded-proto" && !Inline) {
      FSettings.TrustForwardedProto = true;
    } else {
      throw Exception("unknown option \"" + std::string(Arg) + "\" (see --help)");
    }
  }
}

std::string TIWServer::Usage(std::string_view Program) {
  TIWServerSettings D;
  return "Usage: " + std::string(Program) +
         " [options]\n"
         "  --host H               address to listen on (default " +
         D.Host +
         ")\n"
         "  --port N               port, 0 for any free one (default " +
         std::to_string(D.Port) +
         ")\n"
         "  --threads N            server threads (default " +
         std::to_string(D.Threads) +
         ")\n"
         "  --static DIR           also serve the files of DIR\n"
         "  --session-timeout S    seconds a session may stay idle (default " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(D.SessionTimeout).count()) +
         ")\n"
         "  --provisional-timeout S  seconds a new session waits for its page to come back\n"
         "                         (default " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(D.ProvisionalTimeout).count()) +
         ")\n"
         "  --max-sessions N       most sessions at a time (default " +
         std::to_string(D.MaxSessions) +
         ")\n"
         "  --instance NAME        prefix this process's session cookies with NAME.\n"
         "                         (for a proxy that keeps sessions on their process)\n"
         "  --allowed-host NAME    answer only requests for this host name (repeat for\n"
         "                         more) and refuse posts from pages of other origins\n"
         "  --secure-cookie        send the session cookie over TLS only\n"
         "  --trust-forwarded-proto  take X-Forwarded-Proto from the proxy in front\n"
         "  --dev                  development mode: log each request and event, show a\n"
         "                         handler's exception in the page (never in production)\n"
         "  --version              show the program's and the library's version\n"
         "  --help                 show this text\n";
}

}  // namespace tapkit
