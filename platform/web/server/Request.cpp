// Reading a request: the head once it has all come, checked byte by byte
// (a field that a proxy could read otherwise than the server is refused,
// not guessed at), then the body by its length or in chunks.
#include "Request.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include <boost/beast/core/string.hpp>

namespace tapkit::server {

namespace {

constexpr std::string_view Malformed = "malformed request";

// RFC 9110 tchar: what a method or a field name is made of.
constexpr std::array<bool, 256> TokenChars = [] {
  std::array<bool, 256> T{};
  for (int C = '0'; C <= '9'; ++C) T[C] = true;
  for (int C = 'a'; C <= 'z'; ++C) T[C] = true;
  for (int C = 'A'; C <= 'Z'; ++C) T[C] = true;
  for (char C : std::string_view("!#$%&'*+-.^_`|~")) T[static_cast<unsigned char>(C)] = true;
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

constexpr std::array<signed char, 256> HexDigits = [] {
  std::array<signed char, 256> T{};
  for (auto& V : T) V = -1;
  for (int C = '0'; C <= '9'; ++C) T[C] = static_cast<signed char>(C - '0');
  for (int C = 'a'; C <= 'f'; ++C) T[C] = static_cast<signed char>(C - 'a' + 10);
  for (int C = 'A'; C <= 'F'; ++C) T[C] = static_cast<signed char>(C - 'A' + 10);
  return T;
}();

// The first byte from P on that cannot be in a field value (the carriage
// return that ends the line, when all is well), looking at eight bytes at
// a time while none of them is a control character.
const unsigned char* SkipValueChars(const unsigned char* P, const unsigned char* End) {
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
  while (P != End && ValueChars[*P]) ++P;
  return P;
}

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

// The kept fields by the length of their names, for the few comparisons
// a name needs: most that a browser sends are kept by none.
constexpr size_t LongestKept = 32;
struct TByLength {
  std::array<std::array<int8_t, 4>, LongestKept + 1> Index{};
};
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

// The index in KeptFields of a field name, or -1.
int KeptIndex(std::string_view Name) {
  if (Name.size() > LongestKept) return -1;
  for (int8_t I : ByLength.Index[Name.size()]) {
    if (I < 0) return -1;
    if (boost::beast::iequals(KeptFields[static_cast<size_t>(I)].Name, Name)) return I;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The request

TRequest::TSpan TRequest::Keep(std::string_view S) {
  TSpan Span{static_cast<uint32_t>(FText.size()), static_cast<uint32_t>(S.size())};
  FText.append(S.data(), S.size());
  return Span;
}

std::string_view TRequest::operator[](bhttp::field Name) const {
  for (const TField& Field : FFields)
    if (Field.Field == Name) return Text(Field.Value);
  return {};
}

std::string_view TRequest::operator[](std::string_view Name) const {
  for (const TField& Field : FFields)
    if (boost::beast::iequals(KeptFields[Field.Kept].Name, Name)) return Text(Field.Value);
  return {};
}

size_t TRequest::count(bhttp::field Name) const {
  return static_cast<size_t>(
      std::count_if(FFields.begin(), FFields.end(), [Name](const TField& F) { return F.Field == Name; }));
}

bool TRequest::keep_alive() const {
  const std::string_view Wanted = FVersion >= 11 ? "close" : "keep-alive";
  bool Found = false;
  for_each(bhttp::field::connection, [&](std::string_view List) {
    while (!List.empty() && !Found) {
      size_t Comma = List.find(',');
      Found = boost::beast::iequals(TrimBlanks(List.substr(0, Comma)), Wanted);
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

  // The head ends with an empty line; every line ends with CR LF.
  size_t End = 0;
  for (size_t At = FScanned; At < Data.size();) {
    const void* Found = std::memchr(Data.data() + At, '\n', Data.size() - At);
    if (!Found) break;
    size_t Lf = static_cast<size_t>(static_cast<const char*>(Found) - Data.data());
    if (Lf == 0 || Data[Lf - 1] != '\r') {
      Status = Fail(400, Malformed);
      return Skipped;
    }
    if (Lf >= 3 && Data[Lf - 2] == '\n') {
      End = Lf + 1;
      break;
    }
    At = Lf + 1;
  }
  if (!End) {
    FScanned = Data.size();
    Status = FHeadBytes + Data.size() > FMaxHeader ? Fail(431, "request header fields too large") : TStatus::NeedMore;
    return Skipped;
  }
  if (FHeadBytes + End > FMaxHeader) {
    Status = Fail(431, "request header fields too large");
    return Skipped;
  }
  FHeadBytes = 0;
  Status = ParseHead(Data.substr(0, End));
  if (Status == TStatus::Head) Status = Frame();
  return Skipped + End;
}

TRequestReader::TStatus TRequestReader::ParseHead(std::string_view Head) {
  TRequest& R = *FRequest;
  const auto* P = reinterpret_cast<const unsigned char*>(Head.data());
  const auto* const End = P + Head.size();
  auto View = [](const unsigned char* From, const unsigned char* To) {
    return std::string_view(reinterpret_cast<const char*>(From), static_cast<size_t>(To - From));
  };

  // method SP target SP HTTP/1.x CR LF
  const unsigned char* At = P;
  while (TokenChars[*At]) ++At;
  if (At == P || *At != ' ') return Fail(400, Malformed);
  std::string_view Method = View(P, At);
  P = ++At;
  while (*At > 0x20 && *At != 0x7F) ++At;
  if (At == P || *At != ' ') return Fail(400, Malformed);
  std::string_view Target = View(P, At);
  P = At + 1;
  if (End - P < 10 || std::memcmp(P, "HTTP/1.", 7) != 0 || P[7] < '0' || P[7] > '9' || P[8] != '\r' ||
      P[9] != '\n')
    return Fail(400, Malformed);
  R.FVersion = P[7] == '0' ? 10 : 11;
  P += 10;
  R.FText.reserve(Head.size() / 2);
  R.FMethod = bhttp::string_to_verb(Method);
  R.FMethodText = R.Keep(Method);
  R.FTarget = R.Keep(Target);

  // name ":" OWS value OWS CR LF, until the empty line
  while (End - P > 2) {
    At = P;
    while (TokenChars[*At]) ++At;
    // A line that begins with a blank (the old line folding) or a name
    // that is not followed by its colon at once is refused.
    if (At == P || *At != ':') return Fail(400, Malformed);
    std::string_view Name = View(P, At);
    const unsigned char* Value = At + 1;
    At = SkipValueChars(Value, End);
    if (At[0] != '\r' || At[1] != '\n') return Fail(400, Malformed);
    if (int Kept = KeptIndex(Name); Kept >= 0)
      R.FFields.push_back({KeptFields[Kept].Field, static_cast<uint16_t>(Kept), R.Keep(TrimBlanks(View(Value, At)))});
    P = At + 2;
  }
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
        std::string_view Coding = TrimBlanks(List.substr(0, Comma));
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
  // A line of the chunked framing (a chunk's size or a trailer): its length
  // with the CR LF, 0 while it has not all come, or npos when malformed.
  auto Line = [&](size_t From) -> size_t {
    const void* Found = std::memchr(Data.data() + From, '\n', Data.size() - From);
    if (!Found) return Data.size() - From > 4096 ? std::string_view::npos : 0;
    size_t Lf = static_cast<size_t>(static_cast<const char*>(Found) - Data.data());
    if (Lf == From || Data[Lf - 1] != '\r') return std::string_view::npos;
    return Lf + 1 - From;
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
        size_t Size = Line(Used);
        if (Size == std::string_view::npos) {
          Status = Fail(400, Malformed);
          return Used;
        }
        if (Size == 0) {
          Status = TStatus::NeedMore;
          return Used;
        }
        // hex digits, then nothing or chunk extensions, which are skipped
        std::string_view Text = Data.substr(Used, Size - 2);
        uint64_t Chunk = 0;
        size_t Digits = 0;
        for (; Digits < Text.size() && HexDigits[static_cast<unsigned char>(Text[Digits])] >= 0; ++Digits) {
          if (Chunk >> 60) {
            Status = Fail(400, Malformed);
            return Used;
          }
          Chunk = Chunk * 16 + static_cast<uint64_t>(HexDigits[static_cast<unsigned char>(Text[Digits])]);
        }
        std::string_view Rest = TrimBlanks(Text.substr(Digits));
        bool Plain = true;
        for (char C : Rest) Plain = Plain && ValueChars[static_cast<unsigned char>(C)];
        if (Digits == 0 || !Plain || (!Rest.empty() && Rest.front() != ';')) {
          Status = Fail(400, Malformed);
          return Used;
        }
        Used += Size;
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
        size_t Size = Line(Used);
        if (Size == std::string_view::npos) {
          Status = Fail(400, Malformed);
          return Used;
        }
        if (Size == 0) {
          Status = TStatus::NeedMore;
          return Used;
        }
        Used += Size;
        if (Size == 2) {
          FState = TState::Done;
          Status = TStatus::Done;
          return Used;
        }
        FHeadBytes += Size;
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
