#include "HttpUtil.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace tapkit::httputil {

namespace {

constexpr std::array<signed char, 256> HexDigits = [] {
  std::array<signed char, 256> T{};
  for (auto& V : T) V = -1;
  for (int C = '0'; C <= '9'; ++C) T[C] = static_cast<signed char>(C - '0');
  for (int C = 'a'; C <= 'f'; ++C) T[C] = static_cast<signed char>(C - 'a' + 10);
  for (int C = 'A'; C <= 'F'; ++C) T[C] = static_cast<signed char>(C - 'A' + 10);
  return T;
}();

int HexValue(char C) { return HexDigits[static_cast<unsigned char>(C)]; }

bool ReadUrandom(unsigned char* Out, size_t Size) {
  int Fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  while (Size > 0) {
    ssize_t N = ::read(Fd, Out, Size);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      ::close(Fd);
      return false;
    }
    Out += N;
    Size -= static_cast<size_t>(N);
  }
  ::close(Fd);
  return true;
}

}  // namespace

namespace {

// Bytes of W equal to B have their top bit set (the first one surely, any
// later one possibly), the rest none.
constexpr uint64_t Matches(uint64_t W, unsigned char B) {
  constexpr uint64_t Ones = 0x0101010101010101ULL, Tops = 0x8080808080808080ULL;
  uint64_t X = W ^ (Ones * B);
  return (X - Ones) & ~X & Tops;
}

template <bool PlusAsSpace>
bool DecodeInto(std::string_view In, std::string& Out) {
  // Never longer than the input: written in place, then cut to size.
  Out.resize(In.size());
  char* To = Out.data();
  const char* P = In.data();
  const char* End = P + In.size();
  bool Ok = true;
  while (P != End) {
    // Eight bytes at a time up to the next '%' (or '+'); the writing never
    // overtakes the reading, so the whole word always fits.
    if constexpr (std::endian::native == std::endian::little) {
      if (End - P >= 8) {
        uint64_t W;
        std::memcpy(&W, P, 8);
        uint64_t M = Matches(W, '%') | (PlusAsSpace ? Matches(W, '+') : 0);
        std::memcpy(To, &W, 8);
        size_t Plain = M ? static_cast<size_t>(std::countr_zero(M)) / 8 : 8;
        To += Plain;
        P += Plain;
        if (Plain == 8) continue;
      }
    }
    char C = *P;
    if (C == '%') {
      int H = End - P >= 3 ? HexValue(P[1]) : -1;
      int L = H >= 0 ? HexValue(P[2]) : -1;
      if (L < 0) {
        Ok = false;
        break;
      }
      *To++ = static_cast<char>(H * 16 + L);
      P += 3;
    } else {
      *To++ = PlusAsSpace && C == '+' ? ' ' : C;
      ++P;
    }
  }
  Out.resize(static_cast<size_t>(To - Out.data()));
  return Ok;
}

}  // namespace

int HexDigit(char C) { return HexValue(C); }

bool PercentDecode(std::string_view In, std::string& Out, bool PlusAsSpace) {
  return PlusAsSpace ? DecodeInto<true>(In, Out) : DecodeInto<false>(In, Out);
}

namespace {

// Whether Text has no '%', no '+' and no byte past ASCII, so that decoding
// it would change nothing; eight bytes at a time.
bool Plain(std::string_view Text) {
  const char* P = Text.data();
  const char* End = P + Text.size();
  constexpr uint64_t Tops = 0x8080808080808080ULL;
  for (; End - P >= 8; P += 8) {
    uint64_t W;
    std::memcpy(&W, P, 8);
    if ((W & Tops) | Matches(W, '%') | Matches(W, '+')) return false;
  }
  for (; P != End; ++P)
    if (*P == '%' || *P == '+' || static_cast<unsigned char>(*P) >= 0x80) return false;
  return true;
}

}  // namespace

bool DecodeForm(std::string_view Body, TFormFields& Fields) {
  // What pages post is mostly plain: its fields are taken as they are.
  if (Plain(Body)) {
    size_t Count = 0;
    while (!Body.empty()) {
      size_t Amp = Body.find('&');
      std::string_view Pair = Body.substr(0, Amp);
      Body = Amp == std::string_view::npos ? std::string_view() : Body.substr(Amp + 1);
      if (Pair.empty()) continue;
      size_t Eq = Pair.find('=');
      if (Count == Fields.size()) Fields.emplace_back();
      auto& Field = Fields[Count++];
      Field.first.assign(Pair.substr(0, Eq));
      if (Eq == std::string_view::npos) Field.second.clear();
      else Field.second.assign(Pair.substr(Eq + 1));
    }
    Fields.resize(Count);
    return true;
  }
  size_t Count = 0;
  bool Ok = true;
  while (Ok && !Body.empty()) {
    size_t Amp = Body.find('&');
    std::string_view Pair = Body.substr(0, Amp);
    Body = Amp == std::string_view::npos ? std::string_view() : Body.substr(Amp + 1);
    if (Pair.empty()) continue;
    size_t Eq = Pair.find('=');
    std::string_view Name = Pair.substr(0, Eq);
    std::string_view Value = Eq == std::string_view::npos ? std::string_view() : Pair.substr(Eq + 1);
    if (Count == Fields.size()) Fields.emplace_back();
    auto& Field = Fields[Count++];
    Ok = PercentDecode(Name, Field.first, true) && PercentDecode(Value, Field.second, true);
    if (Ok) {
      MakeValidUTF8(Field.first);
      MakeValidUTF8(Field.second);
    }
  }
  Fields.resize(Ok ? Count : 0);
  return Ok;
}

namespace {

// The length of the well-formed sequence at P (1 to 4), or 0 when the bytes
// there are no UTF-8 character; Bad then holds the length of the maximal
// ill-formed part that one U+FFFD stands for.
size_t SequenceLength(const unsigned char* P, const unsigned char* End, size_t& Bad) {
  unsigned char B = *P;
  size_t Need;
  unsigned char Lo = 0x80, Hi = 0xBF;  // the range of the second byte
  if (B < 0x80) return 1;
  if (B >= 0xC2 && B <= 0xDF) {
    Need = 2;
  } else if (B >= 0xE0 && B <= 0xEF) {
    Need = 3;
    if (B == 0xE0) Lo = 0xA0;       // overlong
    else if (B == 0xED) Hi = 0x9F;  // surrogates
  } else if (B >= 0xF0 && B <= 0xF4) {
    Need = 4;
    if (B == 0xF0) Lo = 0x90;       // overlong
    else if (B == 0xF4) Hi = 0x8F;  // past U+10FFFF
  } else {
    Bad = 1;
    return 0;
  }
  for (size_t I = 1; I < Need; ++I) {
    if (P + I == End) {
      Bad = I;
      return 0;
    }
    unsigned char C = P[I];
    if (I == 1 ? (C < Lo || C > Hi) : (C < 0x80 || C > 0xBF)) {
      Bad = I;
      return 0;
    }
  }
  return Need;
}

}  // namespace

void MakeValidUTF8(std::string& Text) {
  auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* End = P + Text.size();
  // Most posted text is ASCII or already valid: only a fault costs a copy.
  while (P != End && *P < 0x80) ++P;
  size_t Bad = 0;
  while (P != End) {
    size_t N = SequenceLength(P, End, Bad);
    if (N == 0) break;
    P += N;
  }
  if (P == End) return;

  std::string Out;
  Out.reserve(Text.size() + 8);
  Out.append(Text.data(), reinterpret_cast<const char*>(P) - Text.data());
  while (P != End) {
    size_t N = SequenceLength(P, End, Bad);
    if (N) {
      Out.append(reinterpret_cast<const char*>(P), N);
      P += N;
    } else {
      Out.append("\xEF\xBF\xBD");
      P += Bad;
    }
  }
  Text.swap(Out);
}

bool ConstantTimeEquals(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  unsigned char Diff = 0;
  for (size_t I = 0; I < A.size(); ++I)
    Diff |= static_cast<unsigned char>(A[I]) ^ static_cast<unsigned char>(B[I]);
  return Diff == 0;
}

void RandomBytes(void* Out, size_t Size) {
  auto* P = static_cast<unsigned char*>(Out);
  size_t Left = Size;
  while (Left > 0) {
    ssize_t N = ::getrandom(P, Left, 0);
    if (N < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS && ReadUrandom(P, Left)) return;
      throw Exception(std::string("no random source: ") + std::strerror(errno));
    }
    P += N;
    Left -= static_cast<size_t>(N);
  }
}

TSessionKey TSessionKey::Random() {
  uint64_t Words[2];
  RandomBytes(Words, sizeof Words);
  return {Words[0], Words[1]};
}

namespace {

// Eight hex digits (either case) at once: their value, or false when one
// of them is none.
bool HexWord(const char* P, uint32_t& Value) {
  uint64_t W;
  std::memcpy(&W, P, 8);
  if constexpr (std::endian::native != std::endian::little) W = __builtin_bswap64(W);
  constexpr uint64_t Ones = 0x0101010101010101ULL, Tops = 0x8080808080808080ULL;
  // Digits are 0x30-0x39, letters 0x41-0x46 and 0x61-0x66; with 0x20 set
  // the letters are 0x61-0x66 and nothing else lands in either range.
  if (W & Tops) return false;
  uint64_t L = W | (Ones * 0x20);
  // The top bit of each byte of X that is at least N (X's bytes below
  // 0x80: with their top bits set, no borrow crosses a byte).
  auto AtLeast = [](uint64_t X, unsigned char N) { return ((X | Tops) - Ones * N) & Tops; };
  uint64_t Digit = AtLeast(W, 0x30) & ~AtLeast(W, 0x3A) & Tops;
  uint64_t Letter = AtLeast(L, 0x61) & ~AtLeast(L, 0x67) & Tops;
  if ((Digit | Letter) != Tops) return false;
  // A digit's value is its low nibble, a letter's its low nibble plus 9.
  uint64_t Nibbles = (W & (Ones * 0x0F)) + (Letter >> 7) * 9;
  // The first digit is the most significant: pairs of nibbles into bytes,
  // pairs of bytes into halves, the halves into the word.
  uint64_t Bytes = ((Nibbles & 0x000F000F000F000FULL) << 4) | ((Nibbles >> 8) & 0x000F000F000F000FULL);
  uint64_t Halves = ((Bytes & 0x000000FF000000FFULL) << 8) | ((Bytes >> 16) & 0x000000FF000000FFULL);
  Value = static_cast<uint32_t>(((Halves & 0xFFFF) << 16) | ((Halves >> 32) & 0xFFFF));
  return true;
}

}  // namespace

bool TSessionKey::Parse(std::string_view Text, TSessionKey& Key) {
  if (Text.size() != 32) return false;
  uint32_t Parts[4];
  for (int I = 0; I < 4; ++I)
    if (!HexWord(Text.data() + 8 * I, Parts[I])) return false;
  Key = {(uint64_t(Parts[0]) << 32) | Parts[1], (uint64_t(Parts[2]) << 32) | Parts[3]};
  return true;
}

std::string TSessionKey::ToString() const {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string S(32, '0');
  for (int I = 0; I < 16; ++I) {
    S[15 - I] = Digits[(Hi >> (4 * I)) & 15];
    S[31 - I] = Digits[(Lo >> (4 * I)) & 15];
  }
  return S;
}

void ForEachCookieValue(std::string_view Header, std::string_view Name,
                        const std::function<bool(std::string_view Value)>& Found) {
  ForEachCookie(Header, Name, Found);
}

int CodingWeight(std::string_view AcceptEncoding, std::string_view Coding) {
  auto Same = [](std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
      if ((A[I] | 0x20) != (B[I] | 0x20)) return false;
    return true;
  };
  int Own = -1, Any = -1;
  while (!AcceptEncoding.empty()) {
    size_t Comma = AcceptEncoding.find(',');
    std::string_view Entry = AcceptEncoding.substr(0, Comma);
    AcceptEncoding = Comma == std::string_view::npos ? std::string_view() : AcceptEncoding.substr(Comma + 1);
    size_t Semi = Entry.find(';');
    std::string_view Name = TrimBlanks(Entry.substr(0, Semi));
    if (Name.empty()) continue;
    // q=1 unless a parameter says otherwise; a weight that is no number
    // takes the coding out rather than guess at it.
    int Weight = 1000;
    for (std::string_view Params = Semi == std::string_view::npos ? std::string_view() : Entry.substr(Semi + 1);
         !Params.empty();) {
      size_t Next = Params.find(';');
      std::string_view Param = TrimBlanks(Params.substr(0, Next));
      Params = Next == std::string_view::npos ? std::string_view() : Params.substr(Next + 1);
      if (Param.size() < 2 || (Param[0] | 0x20) != 'q' || Param[1] != '=') continue;
      std::string_view Q = TrimBlanks(Param.substr(2));
      Weight = 0;
      if (Q.empty() || (Q[0] != '0' && Q[0] != '1') || Q.size() > 5 || (Q.size() > 1 && Q[1] != '.')) break;
      int Value = (Q[0] - '0') * 1000;
      for (size_t I = 2, Scale = 100; I < Q.size(); ++I, Scale /= 10) {
        if (Q[I] < '0' || Q[I] > '9') {
          Value = 0;
          break;
        }
        Value += (Q[I] - '0') * static_cast<int>(Scale);
      }
      Weight = std::min(Value, 1000);
    }
    if (Same(Name, Coding) || (Same(Coding, "gzip") && Same(Name, "x-gzip"))) Own = std::max(Own, Weight);
    else if (Name == "*") Any = Weight;
  }
  return Own >= 0 ? Own : std::max(Any, 0);
}

std::string_view CookieValue(std::string_view Header, std::string_view Name) {
  std::string_view First;
  bool Any = false;
  ForEachCookieValue(Header, Name, [&](std::string_view Value) {
    First = Value;
    Any = true;
    return false;
  });
  return Any ? First : std::string_view();
}

namespace {

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    if (Lower(A[I]) != Lower(B[I])) return false;
  }
  return true;
}

}  // namespace

std::string_view HostName(std::string_view Authority) {
  if (!Authority.empty() && Authority.front() == '[') {
    const size_t Close = Authority.find(']');
    if (Close == std::string_view::npos) return {};
    const std::string_view Rest = Authority.substr(Close + 1);
    if (!Rest.empty() && Rest.front() != ':') return {};
    return Authority.substr(1, Close - 1);
  }
  const size_t Colon = Authority.find(':');
  // More than one colon is an IPv6 address without brackets: not a Host field.
  if (Colon != std::string_view::npos && Authority.find(':', Colon + 1) != std::string_view::npos) return {};
  return Authority.substr(0, Colon);
}

bool HostAllowed(std::string_view HostField, const std::vector<std::string>& Allowed) {
  const std::string_view Name = HostName(HostField);
  if (Name.empty()) return false;
  for (std::string_view A : Allowed) {
    if (A.size() > 2 && A.front() == '[' && A.back() == ']') A = A.substr(1, A.size() - 2);
    if (SameLetters(A, Name)) return true;
  }
  return false;
}

bool FromAnotherOrigin(std::string_view Origin, std::string_view SecFetchSite, std::string_view HostField) {
  if (!SecFetchSite.empty() && !SameLetters(SecFetchSite, "same-origin") && !SameLetters(SecFetchSite, "none"))
    return true;
  if (Origin.empty()) return false;
  std::string_view Authority;
  if (Origin.substr(0, 7) == "http://")
    Authority = Origin.substr(7);
  else if (Origin.substr(0, 8) == "https://")
    Authority = Origin.substr(8);
  else
    return true;
  return HostField.empty() || !SameLetters(Authority, HostField);
}

bool ETagMatches(std::string_view IfNoneMatch, std::string_view ETag) {
  if (ETag.empty()) return false;
  if (ETag.substr(0, 2) == "W/") ETag.remove_prefix(2);
  while (!IfNoneMatch.empty()) {
    size_t Comma = IfNoneMatch.find(',');
    std::string_view Tag = TrimBlanks(IfNoneMatch.substr(0, Comma));
    IfNoneMatch = Comma == std::string_view::npos ? std::string_view() : IfNoneMatch.substr(Comma + 1);
    if (Tag == "*") return true;
    if (Tag.substr(0, 2) == "W/") Tag.remove_prefix(2);
    if (Tag == ETag) return true;
  }
  return false;
}

std::string_view ContentTypeForPath(const std::filesystem::path& Path) {
  struct TEntry {
    std::string_view Ext, Type;
  };
  static constexpr TEntry Types[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
  };
  std::string Ext = Path.extension().string();
  for (char& C : Ext)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  for (const auto& E : Types)
    if (E.Ext == Ext) return E.Type;
  return "application/octet-stream";
}

TStaticLookup ResolveStaticPath(const std::filesystem::path& Root, std::string_view UrlPath,
                                std::filesystem::path& File) {
  namespace fs = std::filesystem;
  std::string Decoded;
  if (!PercentDecode(UrlPath, Decoded, false)) return TStaticLookup::BadRequest;
  if (Decoded.empty() || Decoded.front() != '/') return TStaticLookup::BadRequest;
  if (Decoded.find('\0') != std::string::npos || Decoded.find('\\') != std::string::npos)
    return TStaticLookup::BadRequest;

  fs::path Candidate = Root;
  std::string_view Rest(Decoded);
  bool Any = false;
  while (!Rest.empty()) {
    size_t Slash = Rest.find('/');
    std::string_view Segment = Rest.substr(0, Slash);
    Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash + 1);
    if (Segment.empty() || Segment == ".") continue;
    if (Segment == "..") return TStaticLookup::BadRequest;
    Candidate /= fs::path(Segment);
    Any = true;
  }
  if (!Any) return TStaticLookup::NotFound;

  std::error_code Ec;
  fs::path Real = fs::canonical(Candidate, Ec);
  if (Ec) return TStaticLookup::NotFound;
  // Links are resolved by canonical(); what they lead to must still be ours.
  auto [RootEnd, RealAt] = std::mismatch(Root.begin(), Root.end(), Real.begin(), Real.end());
  if (RootEnd != Root.end() || RealAt == Real.end()) return TStaticLookup::NotFound;
  if (!fs::is_regular_file(Real, Ec)) return TStaticLookup::NotFound;
  // "/page.html/" names a folder, which a file is not.
  if (Decoded.back() == '/') return TStaticLookup::NotFound;
  File = std::move(Real);
  return TStaticLookup::Found;
}

}  // namespace tapkit::httputil
