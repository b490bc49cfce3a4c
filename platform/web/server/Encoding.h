// Compressed answers: pages, scripts and callback answers go gzip- or
// brotli-coded when the browser takes it and they are big enough for it
// to pay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "../Application.h"

namespace tapkit::server {

enum class TCoding : uint8_t { Identity, Gzip, Brotli };

// The Content-Encoding value of a coding; empty for identity.
std::string_view CodingName(TCoding Coding);
// Whether this build can write brotli.
bool HaveBrotli();

class TCompressor {
 public:
  // Below this a body goes as it is: with its head it fits the network's
  // first packet anyway, and coding it would cost more than it saves.
  static constexpr size_t MinBytes = 1024;

  // The coding to answer with, from the request's Accept-Encoding field:
  // the one of gzip and brotli it weighs highest (brotli on a tie), or
  // identity when it takes neither.
  static TCoding Choose(std::string_view AcceptEncoding);
  // Whether a body of that type and size is worth coding.
  static bool Worth(std::string_view ContentType, size_t Size);
  // Codes A followed by B into Out at a level meant for an answer made for
  // one request; false when the coded text would be no shorter.
  static bool Compress(TCoding Coding, std::string_view A, std::string_view B, std::string& Out);
  // An internal file's body in Coding, coded once at the best level and
  // kept for the life of the server; the plain data when coding does not
  // pay.
  std::string_view FileBody(const TIWServerInternalFiles::TFile& File, TCoding Coding);

 private:
  struct TCoded {
    const TIWServerInternalFiles::TFile* File;
    TCoding Coding;
    std::string Data;
    bool Worth;
  };
  std::mutex FLock;
  std::deque<TCoded> FCoded;  // stable addresses: the texts are handed out
};

}  // namespace tapkit::server
