// One request as the server reads it: the request line, the header fields
// the server uses, and the body, read from a connection's bytes within the
// limits, with the framing rules that keep a proxy in front and the server
// reading the same messages.
#pragma once

// Beast speaks std::string_view here, as the rest of the library does.
#ifndef BOOST_BEAST_USE_STD_STRING_VIEW
#define BOOST_BEAST_USE_STD_STRING_VIEW
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

namespace tapkit::server {

namespace bhttp = boost::beast::http;

// The header fields the server reads; a browser sends a dozen more (client
// hints, fetch metadata, languages), which are checked and skipped. A field
// the server comes to read must be listed here, or it reads empty.
struct TKeptField {
  std::string_view Name;
  bhttp::field Field;  // unknown for names the library has no number for
};
inline constexpr TKeptField KeptFields[] = {
    {"Host", bhttp::field::host},
    {"Connection", bhttp::field::connection},
    {"Content-Length", bhttp::field::content_length},
    {"Transfer-Encoding", bhttp::field::transfer_encoding},
    {"Expect", bhttp::field::expect},
    {"Content-Type", bhttp::field::content_type},
    {"Cookie", bhttp::field::cookie},
    {"User-Agent", bhttp::field::user_agent},
    {"If-None-Match", bhttp::field::if_none_match},
    {"Accept-Encoding", bhttp::field::accept_encoding},
    {"X-Forwarded-Proto", bhttp::field::unknown},
    // Where a request comes from, read to check the allowed hosts.
    {"Origin", bhttp::field::origin},
    {"Sec-Fetch-Site", bhttp::field::unknown},
};

class TRequest {
 public:
  bhttp::verb method() const { return FMethod; }
  std::string_view method_string() const { return Text(FMethodText); }
  std::string_view target() const { return Text(FTarget); }
  unsigned version() const { return FVersion; }  // 10 or 11
  // The first kept field of that name, or empty.
  std::string_view operator[](bhttp::field Name) const {
    int Kept = KeptIndexOf(Name);
    return Kept < 0 || !FFirst[static_cast<size_t>(Kept)] ? std::string_view()
                                                           : Text(FFields[FFirst[static_cast<size_t>(Kept)] - 1u].Value);
  }
  std::string_view operator[](std::string_view Name) const;
  size_t count(bhttp::field Name) const {
    int Kept = KeptIndexOf(Name);
    return Kept < 0 ? 0 : FCount[static_cast<size_t>(Kept)];
  }
  // Calls Found with each value of the kept field Name, in order, until it
  // returns false.
  template <class F>
  void for_each(bhttp::field Name, F&& Found) const {
    for (const TField& Field : FFields)
      if (Field.Field == Name && !Found(Text(Field.Value))) return;
  }
  // HTTP/1.1 keeps the connection unless "close" is among its Connection
  // tokens; HTTP/1.0 closes it unless "keep-alive" is.
  bool keep_alive() const;
  std::string& body() { return FBody; }
  const std::string& body() const { return FBody; }

 private:
  friend class TRequestReader;
  static constexpr size_t KeptCount = std::size(KeptFields);
  // The index in KeptFields of a field the library has a number for, or -1.
  static int KeptIndexOf(bhttp::field Name);
  struct TSpan {
    uint32_t At = 0, Size = 0;
  };
  struct TField {
    bhttp::field Field;
    uint16_t Kept;  // index in KeptFields
    TSpan Value;
  };
  std::string_view Text(TSpan S) const { return std::string_view(FText.data() + S.At, S.Size); }

  bhttp::verb FMethod = bhttp::verb::unknown;
  TSpan FMethodText, FTarget;
  unsigned FVersion = 11;
  std::string FText;  // the head as it came: the spans point into it
  std::vector<TField> FFields;
  uint8_t FFirst[KeptCount] = {};  // of each kept field, its first in FFields, plus one; 0: none
  uint8_t FCount[KeptCount] = {};
  std::string FBody;
};

// Reads one request at a time from the bytes a connection has received:
// the head once it is whole, then the body as it comes. Blank lines before
// a request line are skipped, as left over from a client's earlier message.
class TRequestReader {
 public:
  enum class TStatus { NeedMore, Head, Done, Error };

  // Starts on a new request, reusing Request's storage.
  void Reset(TRequest& Request, size_t MaxHeaderBytes, size_t MaxBodyBytes);
  // Reads from Data (all the connection holds unread, followed by at least
  // four zero bytes, which stop the head's scans): the head first, and
  // once that is read (status Head), the body with the next calls (status
  // Done once whole). Returns the bytes taken from Data.
  size_t Read(std::string_view Data, TStatus& Status);
  // Whether any byte of a request (past the blank lines) has come.
  bool GotSome() const { return FGotSome; }
  // After an error: the status to answer with and why.
  unsigned ErrorStatus() const { return FErrorStatus; }
  std::string_view ErrorText() const { return FErrorText; }

 private:
  enum class TState { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Failed };
  TStatus Fail(unsigned Status, std::string_view Text);
  TStatus ParseHead(std::string_view Data, size_t& HeadEnd);
  TStatus Frame();
  size_t ReadBody(std::string_view Data, TStatus& Status);

  TRequest* FRequest = nullptr;
  size_t FMaxHeader = 0, FMaxBody = 0;
  TState FState = TState::Head;
  size_t FScanned = 0;     // bytes of Data looked at for a line's end
  size_t FHeadBytes = 0;   // blank lines skipped, and trailer lines, against the limit
  uint64_t FRemaining = 0; // of the body, or of the chunk
  bool FGotSome = false;
  unsigned FErrorStatus = 0;
  std::string_view FErrorText;
};

}  // namespace tapkit::server
