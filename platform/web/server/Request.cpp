// Reading a request: the head once it has all come, checked byte by byte
// (a field that a proxy could read otherwise than the server is refused,
// not guessed at), then the body by its length or in chunks.
#include "Request.h"

#include "../HttpUtil.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include <boost/beast/core/string.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tapkit::server {

namespace {

constexpr std::string_view Malformed = "malformed request";

// RFC 9110 tchar: what a method or a field name is made of (1), or not
// (0); numbers rather than truth values, to be and-ed four at a time.
constexpr std::array<uint8_t, 256> TokenChars = [] {
  std::array<uint8_t, 256> T{};
  for (int C = '0'; C <= '9'; ++C) T[C] = 1;
  for (int C = 'a'; C <= 'z'; ++C) T[C] = 1;
  for (int C = 'A'; C <= 'Z'; ++C) T[C] = 1;
  for (char C : std::string_view("!#$%&'*+-.^_`|~")) T[static_cast<unsigned char>(C)] = 1;
  return T;
}();

// What a field value may hold: visible characters, blanks and bytes past
// ASCII; no control character.
constexpr std::array<bool, 256> ValueChars = [] {
  std::array<bool, 256> T{};
  T['\t'] = true;
  for (int C = ' '; C < 0x7F; ++C) T[C] = true;
  for (int C = 0x80; C < 0x100; ++C) T[C] = true;
  return T;
}();

// The first byte from P on that cannot be in a field value (the carriage
// return that ends the line, when all is well), looking at sixteen bytes
// at a time while none of them is a control character.
const unsigned char* SkipValueChars(const unsigned char* P, const unsigned char* End) {
#ifdef __SSE2__
  const __m128i Below = _mm_set1_epi8(0x1F), Del = _mm_set1_epi8(0x7F);
  while (End - P >= 16) {
    __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    // Bytes up to 0x1F are those the unsigned maximum with 0x1F leaves 0x1F.
    __m128i Bad = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(W, Below), Below), _mm_cmpeq_epi8(W, Del));
    if (int Mask = _mm_movemask_epi8(Bad)) {
      P += std::countr_zero(static_cast<unsigned>(Mask));
      break;
    }
    P += 16;
  }
#else
  constexpr uint64_t Ones = 0x0101010101010101ULL, Tops = 0x8080808080808080ULL;
  if constexpr (std::endian::native == std::endian::little) {
    while (End - P >= 8) {
      uint64_t W;
      std::memcpy(&W, P, 8);
      uint64_t Low = (W - Ones * 0x20) & ~W & Tops;  // bytes below 0x20
      uint64_t X = W ^ (Ones * 0x7F);
      uint64_t Del = (X - Ones) & ~X & Tops;  // 0x7F
      if (Low | Del) break;
      P += 8;
    }
  }
#endif
  while (P != End && ValueChars[*P]) ++P;
  return P;
}

// The kept fields by the length of their names, for the few comparisons
// a name needs: most that a browser sends are kept by none.
constexpr size_t LongestKept = 32;
struct TByLength {
  std::array<std::array<int8_t, 4>, LongestKept + 1> Index{};
};
constexpr bool LettersAndDashes(std::string_view Name) {
  for (char C : Name)
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '-')) return false;
  return true;
}
static_assert(std::all_of(std::begin(KeptFields), std::end(KeptFields),
                          [](const TKeptField& F) { return LettersAndDashes(F.Name); }),
              "SameName compares letters and dashes only");

constexpr TByLength ByLength = [] {
  TByLength T;
  for (auto& Row : T.Index) Row.fill(-1);
  for (size_t I = 0; I < std::size(KeptFields); ++I) {
    auto& Row = T.Index[KeptFields[I].Name.size()];
    size_t At = 0;
    while (Row[At] >= 0) ++At;  // more than four of one length would not compile
    Row[At] = static_cast<int8_t>(I);
  }
  return T;
}();

// Whether a field name (token characters) is Kept, of the same length,
// whose name is letters and '-': setting the bit 0x20 makes a token
// character a lower-case letter only when it is that letter in either
// case. Eight bytes at a time, the last eight (or four, of a shorter
// name) overlapping those before.
bool SameName(std::string_view Name, std::string_view Kept) {
  static_assert(std::all_of(std::begin(KeptFields), std::end(KeptFields),
                            [](const TKeptField& F) { return F.Name.size() >= 4; }),
                "SameName reads four bytes at least");
  auto Differ = [&](size_t At, auto Word) {
    decltype(Word) A, B;
    std::memcpy(&A, Name.data() + At, sizeof A);
    std::memcpy(&B, Kept.data() + At, sizeof B);
    constexpr auto Lower = static_cast<decltype(Word)>(0x2020202020202020ULL);
    return (A | Lower) != (B | Lower);
  };
  const size_t N = Name.size();
  if (N < 8) return !Differ(0, uint32_t()) && !Differ(N - 4, uint32_t());
  for (size_t At = 0; At + 8 < N; At += 8)
    if (Differ(At, uint64_t())) return false;
  return !Differ(N - 8, uint64_t());
}

// The index in KeptFields of a field name, or -1.
int KeptIndex(std::string_view Name) {
  if (Name.size() > LongestKept) return -1;
  for (int8_t I : ByLength.Index[Name.size()]) {
    if (I < 0) return -1;
    if (SameName(Name, KeptFields[static_cast<size_t>(I)].Name)) return I;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The request

namespace {

constexpr size_t FieldNumbers = 512;
constexpr std::array<int8_t, FieldNumbers> KeptByNumber = [] {
  std::array<int8_t, FieldNumbers> T{};
  T.fill(-1);
  for (size_t I = 0; I < std::size(KeptFields); ++I)
    if (KeptFields[I].Field != bhttp::field::unknown) T.at(static_cast<size_t>(KeptFields[I].Field)) = static_cast<int8_t>(I);
  return T;
}();

}  // namespace

int TRequest::KeptIndexOf(bhttp::field Name) {
  auto Number = static_cast<size_t>(Name);
  return Number < FieldNumbers ? KeptByNumber[Number] : -1;
}

std::string_view TRequest::operator[](std::string_view Name) const {
  for (const TField& Field : FFields)
    if (boost::beast::iequals(KeptFields[Field.Kept].Name, Name)) return Text(Field.Value);
  return {};
}

bool TRequest::keep_alive() const {
  // As browsers write it, before any other way of writing it.
  if (std::string_view Field = (*this)[bhttp::field::connection]; FCount[KeptIndexOf(bhttp::field::connection)] <= 1) {
    if (Field.empty()) return FVersion >= 11;
    if (Field == "keep-alive") return true;
    if (Field == "close") return false;
  }
  const std::string_view Wanted = FVersion >= 11 ? "close" : "keep-alive";
  bool Found = false;
  for_each(bhttp::field::connection, [&](std::string_view List) {
    while (!List.empty() && !Found) {
      size_t Comma = List.find(',');
      Found = boost::beast::iequals(httputil::TrimBlanks(List.substr(0, Comma)), Wanted);
      List = Comma == std::string_view::npos ? std::string_view() : List.substr(Comma + 1);
    }
    return !Found;
  });
  return FVersion >= 11 ? !Found : Found;
}

// ---------------------------------------------------------------------------
// The reader

void TRequestReader::Reset(TRequest& Request, size_t MaxHeaderBytes, size_t MaxBodyBytes) {
  FRequest = &Request;
  Request.FMethod = bhttp::verb::unknown;
  Request.FMethodText = Request.FTarget = {};
  Request.FVersion = 11;
  Request.FText.clear();
  Request.FFields.clear();
  std::fill(std::begin(Request.FFirst), std::end(Request.FFirst), 0);
  std::fill(std::begin(Request.FCount), std::end(Request.FCount), 0);
  Request.FBody.clear();
  FMaxHeader = MaxHeaderBytes;
  FMaxBody = MaxBodyBytes;
  FState = TState::Head;
  FScanned = FHeadBytes = 0;
  FRemaining = 0;
  FGotSome = false;
  FErrorStatus = 0;
  FErrorText = {};
}

TRequestReader::TStatus TRequestReader::Fail(unsigned Status, std::string_view Text) {
  FState = TState::Failed;
  FErrorStatus = Status;
  FErrorText = Text;
  return TStatus::Error;
}

size_t TRequestReader::Read(std::string_view Data, TStatus& Status) {
  if (FState == TState::Failed) {
    Status = TStatus::Error;
    return 0;
  }
  if (FState == TState::Done) {
    Status = TStatus::Done;
    return 0;
  }
  if (FState != TState::Head) return ReadBody(Data, Status);

  size_t Skipped = 0;
  if (!FGotSome) {
    // Blank lines left over from a client's earlier message; a carriage
    // return at the end may still turn out to be one.
    for (;;) {
      if (Skipped < Data.size() && Data[Skipped] == '\n') {
        ++Skipped;
      } else if (Skipped + 1 < Data.size() && Data[Skipped] == '\r' && Data[Skipped + 1] == '\n') {
        Skipped += 2;
      } else {
        break;
      }
    }
    FHeadBytes += Skipped;
    Data.remove_prefix(Skipped);
    if (FHeadBytes > FMaxHeader) {
      Status = Fail(431, "request header fields too large");
      return Skipped;
    }
    if (Data.empty() || (Data.size() == 1 && Data[0] == '\r')) {
      Status = TStatus::NeedMore;
      return Skipped;
    }
    FGotSome = true;
  }

  // Nothing new to read the head by until a line has ended.
  if (!std::memchr(Data.data() + FScanned, '\n', Data.size() - FScanned)) {
    FScanned = Data.size();
    Status = FHeadBytes + Data.size() > FMaxHeader ? Fail(431, "request header fields too large") : TStatus::NeedMore;
    return Skipped;
  }
  FScanned = Data.size();
  size_t End = 0;
  Status = ParseHead(Data, End);
  if (Status == TStatus::NeedMore) {
    if (FHeadBytes + Data.size() > FMaxHeader) Status = Fail(431, "request header fields too large");
    return Skipped;
  }
  if (Status == TStatus::Error) return Skipped;
  if (FHeadBytes + End > FMaxHeader) {
    Status = Fail(431, "request header fields too large");
    return Skipped;
  }
  FHeadBytes = 0;
  Status = Frame();
  return Skipped + End;
}

// Reads the head from the start of Data in one pass, every line as far as
// it has come: NeedMore while its empty line has not, or a line is cut
// short. The zero bytes past Data's end stop every scan there.
TRequestReader::TStatus TRequestReader::ParseHead(std::string_view Data, size_t& HeadEnd) {
  TRequest& R = *FRequest;
  R.FFields.clear();
  std::fill(std::begin(R.FFirst), std::end(R.FFirst), 0);
  std::fill(std::begin(R.FCount), std::end(R.FCount), 0);
  const auto* const Begin = reinterpret_cast<const unsigned char*>(Data.data());
  const auto* const End = Begin + Data.size();
  const unsigned char* P = Begin;
  auto Span = [Begin](const unsigned char* From, const unsigned char* To) {
    return TRequest::TSpan{static_cast<uint32_t>(From - Begin), static_cast<uint32_t>(To - From)};
  };
  // Cut short at the end of what has come, or wrong.
  auto Stop = [&](const unsigned char* At) { return At >= End ? TStatus::NeedMore : Fail(400, Malformed); };

  // method SP target SP HTTP/1.x CR LF
  const unsigned char* At = P;
  while (TokenChars[*At]) ++At;
  if (At == P || *At != ' ') return Stop(At);
  R.FMethodText = Span(P, At);
  P = ++At;
  while (*At > 0x20 && *At != 0x7F) ++At;
  if (At == P || *At != ' ') return Stop(At);
  R.FTarget = Span(P, At);
  P = At + 1;
  constexpr std::string_view Version = "HTTP/1.";
  for (size_t I = 0; I < 10; ++I) {
    if (P + I >= End) return TStatus::NeedMore;
    unsigned char C = P[I];
    bool Right = I < 7 ? C == Version[I] : I == 7 ? (C >= '0' && C <= '9') : C == (I == 8 ? '\r' : '\n');
    if (!Right) return Fail(400, Malformed);
  }
  R.FVersion = P[7] == '0' ? 10 : 11;
  P += 10;

  // name ":" OWS value OWS CR LF, until the empty line
  for (;;) {
    if (P[0] == '\r' && P[1] == '\n') break;
    At = P;
    // Four at a time while all four are a name's; a zero past the end
    // stops it there.
    while (TokenChars[At[0]] & TokenChars[At[1]] & TokenChars[At[2]] & TokenChars[At[3]]) At += 4;
    while (TokenChars[*At]) ++At;
    // A line that begins with a blank (the old line folding) or a name
    // that is not followed by its colon at once is refused.
    if (At == P || *At != ':') return Stop(At == P && P[0] == '\r' ? P + 1 : At);
    const unsigned char* NameEnd = At;
    const unsigned char* Value = At + 1;
    At = SkipValueChars(Value, End);
    if (At[0] != '\r' || At[1] != '\n') return Stop(At[0] == '\r' ? At + 1 : At);
    std::string_view Name(reinterpret_cast<const char*>(P), static_cast<size_t>(NameEnd - P));
    if (int Kept = KeptIndex(Name); Kept >= 0) {
      const unsigned char* From = Value;
      const unsigned char* To = At;
      while (From != To && (*From == ' ' || *From == '\t')) ++From;
      while (To != From && (To[-1] == ' ' || To[-1] == '\t')) --To;
      R.FFields.push_back({KeptFields[Kept].Field, static_cast<uint16_t>(Kept), Span(From, To)});
      auto K = static_cast<size_t>(Kept);
      if (!R.FFirst[K]) R.FFirst[K] = static_cast<uint8_t>(std::min<size_t>(R.FFields.size(), 255));
      if (R.FCount[K] < 255) ++R.FCount[K];
    }
    P = At + 2;
  }
  HeadEnd = static_cast<size_t>(P + 2 - Begin);
  // The head is kept as it came; what the request holds are spans of it.
  R.FText.assign(Data.data(), HeadEnd);
  R.FMethod = bhttp::string_to_verb(R.method_string());
  return TStatus::Head;
}

// How the body is framed. Whatever a proxy in front could read otherwise
// (two lengths, codings it would undo and we would not) is refused.
TRequestReader::TStatus TRequestReader::Frame() {
  TRequest& R = *FRequest;
  if (R.FVersion >= 11 && R.count(bhttp::field::host) != 1) return Fail(400, "expected one Host field");
  const size_t Lengths = R.count(bhttp::field::content_length);
  if (R.count(bhttp::field::transfer_encoding)) {
    if (R.FVersion < 11 || Lengths != 0) return Fail(400, "bad Transfer-Encoding");
    // Only a final "chunked", applied once, frames the body; other codings
    // we could not undo.
    int Chunked = 0, Others = 0;
    bool LastChunked = false;
    R.for_each(bhttp::field::transfer_encoding, [&](std::string_view List) {
      while (!List.empty()) {
        size_t Comma = List.find(',');
        std::string_view Coding = httputil::TrimBlanks(List.substr(0, Comma));
        List = Comma == std::string_view::npos ? std::string_view() : List.substr(Comma + 1);
        if (Coding.empty()) continue;
        LastChunked = boost::beast::iequals(Coding, "chunked");
        (LastChunked ? Chunked : Others)++;
      }
      return true;
    });
    if (!LastChunked || Chunked != 1) return Fail(400, "bad Transfer-Encoding");
    if (Others) return Fail(501, "transfer coding not implemented");
    FState = TState::ChunkSize;
    return TStatus::Head;
  }
  if (Lengths == 0) {
    FState = TState::Done;
    return TStatus::Done;
  }
  if (Lengths > 1) return Fail(400, Malformed);
  std::string_view Digits = R[bhttp::field::content_length];
  uint64_t Length = 0;
  if (Digits.empty() || Digits.size() > 19) return Fail(400, Malformed);
  for (char C : Digits) {
    if (C < '0' || C > '9') return Fail(400, Malformed);
    Length = Length * 10 + static_cast<uint64_t>(C - '0');
  }
  if (Length > FMaxBody) return Fail(413, "request body too large");
  if (Length == 0) {
    FState = TState::Done;
    return TStatus::Done;
  }
  R.FBody.reserve(static_cast<size_t>(Length));
  FRemaining = Length;
  FState = TState::Body;
  return TStatus::Head;
}

size_t TRequestReader::ReadBody(std::string_view Data, TStatus& Status) {
  std::string& Body = FRequest->FBody;
  size_t Used = 0;
  // The next line of the chunked framing (a chunk's size or a trailer),
  // without its CR LF, taken from Data; false (Status set) when it is
  // malformed or has not all come.
  auto TakeLine = [&](std::string_view& Text) {
    const void* Found = std::memchr(Data.data() + Used, '\n', Data.size() - Used);
    size_t Lf = Found ? static_cast<size_t>(static_cast<const char*>(Found) - Data.data()) : 0;
    if (!Found && Data.size() - Used <= 4096) {
      Status = TStatus::NeedMore;
      return false;
    }
    if (!Found || Lf == Used || Data[Lf - 1] != '\r') {
      Status = Fail(400, Malformed);
      return false;
    }
    Text = Data.substr(Used, Lf - 1 - Used);
    Used = Lf + 1;
    return true;
  };
  for (;;) {
    switch (FState) {
      case TState::Body:
      case TState::ChunkData: {
        size_t Take = static_cast<size_t>(std::min<uint64_t>(FRemaining, Data.size() - Used));
        Body.append(Data.data() + Used, Take);
        Used += Take;
        FRemaining -= Take;
        if (FRemaining) {
          Status = TStatus::NeedMore;
          return Used;
        }
        if (FState == TState::Body) {
          FState = TState::Done;
          Status = TStatus::Done;
          return Used;
        }
        FState = TState::ChunkEnd;
        break;
      }
      case TState::ChunkEnd:
        if (Data.size() - Used < 2) {
          Status = TStatus::NeedMore;
          return Used;
        }
        if (Data[Used] != '\r' || Data[Used + 1] != '\n') {
          Status = Fail(400, Malformed);
          return Used;
        }
        Used += 2;
        FState = TState::ChunkSize;
        break;
      case TState::ChunkSize: {
        std::string_view Text;
        if (!TakeLine(Text)) return Used;
        // hex digits, then nothing or chunk extensions, which are skipped
        uint64_t Chunk = 0;
        size_t Digits = 0;
        for (int Digit; Digits < Text.size() && (Digit = httputil::HexDigit(Text[Digits])) >= 0; ++Digits) {
          if (Chunk >> 60) {
            Status = Fail(400, Malformed);
            return Used;
          }
          Chunk = Chunk * 16 + static_cast<uint64_t>(Digit);
        }
        std::string_view Rest = httputil::TrimBlanks(Text.substr(Digits));
        bool Plain = true;
        for (char C : Rest) Plain = Plain && ValueChars[static_cast<unsigned char>(C)];
        if (Digits == 0 || !Plain || (!Rest.empty() && Rest.front() != ';')) {
          Status = Fail(400, Malformed);
          return Used;
        }
        if (Chunk == 0) {
          FState = TState::Trailer;
          break;
        }
        if (Chunk > FMaxBody - Body.size()) {
          Status = Fail(413, "request body too large");
          return Used;
        }
        FRemaining = Chunk;
        FState = TState::ChunkData;
        break;
      }
      case TState::Trailer: {
        std::string_view Text;
        if (!TakeLine(Text)) return Used;
        if (Text.empty()) {
          FState = TState::Done;
          Status = TStatus::Done;
          return Used;
        }
        FHeadBytes += Text.size() + 2;
        if (FHeadBytes > FMaxHeader) {
          Status = Fail(431, "request header fields too large");
          return Used;
        }
        break;
      }
      default:
        Status = FState == TState::Done ? TStatus::Done : TStatus::Error;
        return Used;
    }
  }
}

}  // namespace tapkit::server
