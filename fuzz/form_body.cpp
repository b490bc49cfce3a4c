// The server's text decoders: form bodies, percent escapes, UTF-8 repair,
// cookies, entity tags, session keys and the static folder's path mapping.
// Beside not crashing, each keeps the promise its header makes.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "web/HttpUtil.h"

using namespace tapkit;
namespace fs = std::filesystem;

namespace {

// Traps rather than using assert, so the checks also hold in builds that define NDEBUG.
#define CHECK(Cond) \
  do {              \
    if (!(Cond)) __builtin_trap(); \
  } while (0)

// Valid means that the repair leaves the text unchanged, so checking repaired text tests that a
// second repair changes nothing.
bool IsValidUTF8(std::string_view S) {
  std::string Copy(S);
  httputil::MakeValidUTF8(Copy);
  return Copy == S;
}

// A static folder with a file, a subfolder, and a link out of it.
const fs::path& StaticRoot() {
  static const fs::path Root = [] {
    // The process id keeps fuzzers running side by side out of each other's folders.
    fs::path Base = fs::temp_directory_path() / ("tapkit-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Base / "root" / "sub");
    std::ofstream(Base / "root" / "index.html") << "x";
    std::ofstream(Base / "root" / "sub" / "a b.css") << "x";
    std::ofstream(Base / "secret.txt") << "x";
    std::error_code Ec;
    fs::create_symlink(Base / "secret.txt", Base / "root" / "out", Ec);
    // atexit takes a plain function pointer, so the handler cannot capture Base; built before the
    // handler is registered, Remove is destroyed only after it has run.
    static const fs::path Remove = Base;
    std::atexit([] {
      std::error_code Ignored;
      fs::remove_all(Remove, Ignored);
    });
    // Resolved here because the temporary folder may itself lie behind a link, and the prefix
    // check on found files compares resolved paths.
    return fs::canonical(Base / "root");
  }();
  return Root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider In(Data, Size);
  const std::string A = In.ConsumeRandomLengthString(1024);
  const std::string B = In.ConsumeRemainingBytesAsString();

  TFormFields Fields{{"stale", "stale"}};
  if (httputil::DecodeForm(A, Fields)) {
    for (const auto& [Name, Value] : Fields) CHECK(IsValidUTF8(Name) && IsValidUTF8(Value));
  }
  std::string Out;
  if (httputil::PercentDecode(A, Out, true)) CHECK(Out.size() <= A.size());

  std::string Fixed = A;
  httputil::MakeValidUTF8(Fixed);
  CHECK(IsValidUTF8(Fixed));

  httputil::TSessionKey Key;
  if (httputil::TSessionKey::Parse(A, Key)) CHECK(httputil::TSessionKey::Parse(Key.ToString(), Key) && A.size() == 32);

  std::string_view First = httputil::CookieValue(A, B.substr(0, 16));
  httputil::ForEachCookieValue(A, B.substr(0, 16), [&](std::string_view V) {
    CHECK(V == First);
    return false;
  });
  httputil::ETagMatches(A, B);

  fs::path File;
  if (httputil::ResolveStaticPath(StaticRoot(), A, File) == httputil::TStaticLookup::Found) {
    // Resolving File follows links, so an answer of Found for "out" would show up as secret.txt,
    // outside the root. The added slash keeps siblings out: with /t/root, the path /t/root2/x does
    // not start with "/t/root/".
    const std::string Root = StaticRoot().string() + "/", Got = fs::canonical(File).string();
    CHECK(Got.compare(0, Root.size(), Root) == 0 && fs::is_regular_file(File));
  }
  return 0;
}
