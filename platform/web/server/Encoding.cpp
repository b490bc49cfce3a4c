/*
 * Picks gzip, brotli or neither for an answer's body and does the coding. Choose weighs what the
 * request accepts and Worth rules bodies out by type and size; the body then goes through
 * Compress, for an answer made once, or FileBody, for a file whose coded text is reused. Both end
 * in Code, whose false means that Out holds nothing usable and the plain text must go out. Each
 * thread keeps its own deflate state, while a compressor's coded files are shared behind its lock.
 */
#include "Encoding.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#ifdef TAPKIT_HAVE_BROTLI
#include <brotli/encode.h>
#endif

#include "../HttpUtil.h"

namespace tapkit::server {

namespace {

// Levels for answers made per request: most of a page is style text
// repeated control after control, which the middle levels find about as
// well as the best ones (a page of twenty buttons, 33 KB: gzip 4 2.3 KB,
// brotli 4 1.6 KB, about 0.1 ms each; gzip 9 and brotli 11 save 4% and 15%
// more for twice and three hundred times the time).
constexpr int GzipLevel = 4;
constexpr int BrotliQuality = 4;
// A window as big as the biggest pages; a smaller one costs less to set up
// for every answer.
constexpr int GzipWindowBits = 15;
constexpr int BrotliWindowBits = 18;

// One deflate state a thread, reset for each answer: setting one up anew
// allocates a quarter of a megabyte.
class TDeflater {
 public:
  TDeflater() {
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
    // so 31 is passed here.
    if (deflateInit2(&FStream, GzipLevel, Z_DEFLATED, GzipWindowBits + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("zlib: cannot set up deflate");
  }
  ~TDeflater() { deflateEnd(&FStream); }
  TDeflater(const TDeflater&) = delete;

  bool Run(int Level, std::string_view A, std::string_view B, std::string& Out) {
    // The level outlives a run: without deflateParams a file coded at 9 would leave this thread at
    // 9. The reset goes first, since a level change amid a stream may flush into the last answer's
    // buffer.
    if (deflateReset(&FStream) != Z_OK || deflateParams(&FStream, Level, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    const size_t Total = A.size() + B.size();
    // Room for the worst case lets a single Z_FINISH call end the stream, with no loop to grow the
    // output.
    Out.resize(deflateBound(&FStream, static_cast<uLong>(Total)));
    FStream.next_out = reinterpret_cast<Bytef*>(Out.data());
    FStream.avail_out = static_cast<uInt>(Out.size());
    const std::string_view Parts[2] = {A, B};
    for (int I = 0; I < 2; ++I) {
      FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Parts[I].data()));
      FStream.avail_in = static_cast<uInt>(Parts[I].size());
      // An empty piece may give Z_BUF_ERROR, which only says that no progress was possible, so it
      // does not count as a failure.
      if (deflate(&FStream, I == 1 ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
    }
    if (FStream.avail_in != 0) return false;
    Out.resize(Out.size() - FStream.avail_out);
    return Out.size() < Total;
  }

 private:
  z_stream FStream{};
};

bool Gzip(int Level, std::string_view A, std::string_view B, std::string& Out) {
  // Built at a thread's first gzip answer and never shared, so Run needs no lock.
  thread_local TDeflater Deflater;
  return Deflater.Run(Level, A, B, Out);
}

bool Brotli([[maybe_unused]] int Quality, [[maybe_unused]] std::string_view A, [[maybe_unused]] std::string_view B,
            [[maybe_unused]] std::string& Out) {
#ifdef TAPKIT_HAVE_BROTLI
  std::unique_ptr<BrotliEncoderState, void (*)(BrotliEncoderState*)> State(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), BrotliEncoderDestroyInstance);
  if (!State) return false;
  const size_t Total = A.size() + B.size();
  BrotliEncoderSetParameter(State.get(), BROTLI_PARAM_QUALITY, static_cast<uint32_t>(Quality));
  BrotliEncoderSetParameter(State.get(), BROTLI_PARAM_LGWIN, BrotliWindowBits);
  BrotliEncoderSetParameter(State.get(), BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
  BrotliEncoderSetParameter(State.get(), BROTLI_PARAM_SIZE_HINT, static_cast<uint32_t>(Total));
  // The loop below takes OutLeft == 0 as failure; the 16 spare bytes keep a text of exactly the
  // bound from being refused.
  Out.resize(BrotliEncoderMaxCompressedSize(Total) + 16);
  size_t OutLeft = Out.size();
  auto* Next = reinterpret_cast<uint8_t*>(Out.data());
  const std::string_view Parts[2] = {A, B};
  for (int I = 0; I < 2; ++I) {
    size_t InLeft = Parts[I].size();
    const auto* In = reinterpret_cast<const uint8_t*>(Parts[I].data());
    const BrotliEncoderOperation Op = I == 1 ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
    // The body must run once even for an empty B, or the stream would never be finished.
    do {
      if (!BrotliEncoderCompressStream(State.get(), Op, &InLeft, &In, &OutLeft, &Next, nullptr) || OutLeft == 0)
        return false;
    } while (InLeft || (Op == BROTLI_OPERATION_FINISH && !BrotliEncoderIsFinished(State.get())));
  }
  Out.resize(Out.size() - OutLeft);
  return Out.size() < Total;
#else
  return false;
#endif
}

bool Code(TCoding Coding, bool Best, std::string_view A, std::string_view B, std::string& Out) {
  switch (Coding) {
    case TCoding::Gzip:
      return Gzip(Best ? 9 : GzipLevel, A, B, Out);
    case TCoding::Brotli:
      return Brotli(Best ? 11 : BrotliQuality, A, B, Out);
    case TCoding::Identity:
      break;
  }
  return false;
}

}  // namespace

std::string_view CodingName(TCoding Coding) {
  switch (Coding) {
    case TCoding::Gzip:
      return "gzip";
    case TCoding::Brotli:
      return "br";
    case TCoding::Identity:
      break;
  }
  return {};
}

bool HaveBrotli() {
#ifdef TAPKIT_HAVE_BROTLI
  return true;
#else
  return false;
#endif
}

TCoding TCompressor::Choose(std::string_view AcceptEncoding) {
  if (AcceptEncoding.empty()) return TCoding::Identity;
  int Gz = httputil::CodingWeight(AcceptEncoding, "gzip");
  // Weight 0 keeps a build without brotli from choosing a coding it cannot write.
  int Br = HaveBrotli() ? httputil::CodingWeight(AcceptEncoding, "br") : 0;
  if (Br > 0 && Br >= Gz) return TCoding::Brotli;
  return Gz > 0 ? TCoding::Gzip : TCoding::Identity;
}

bool TCompressor::Worth(std::string_view ContentType, size_t Size) {
  if (Size < MinBytes) return false;
  // Parameters are cut off, so "text/html; charset=utf-8" is matched as "text/html"; without a
  // semicolon the whole value stays. The match is case-sensitive.
  std::string_view Type = ContentType.substr(0, ContentType.find(';'));
  return Type.substr(0, 5) == "text/" || Type == "application/javascript" || Type == "application/json" ||
         Type == "application/xml" || Type == "image/svg+xml";
}

bool TCompressor::Compress(TCoding Coding, std::string_view A, std::string_view B, std::string& Out) {
  return Code(Coding, false, A, B, Out);
}

std::string_view TCompressor::FileBody(const TIWServerInternalFiles::TFile& File, TCoding Coding) {
  if (Coding == TCoding::Identity || !Worth(File.ContentType, File.Data.size())) return File.Data;
  // Held while coding too, so threads asking for the same new file wait for one result instead of
  // each coding it.
  std::lock_guard Guard(FLock);
  // Files are told apart by address, so File must stay where it is as long as this compressor is
  // used.
  for (const TCoded& C : FCoded)
    if (C.File == &File && C.Coding == Coding) return C.Worth ? std::string_view(C.Data) : File.Data;
  // The entry stays even when coding does not pay, which spares later requests another try.
  TCoded& C = FCoded.emplace_back(TCoded{&File, Coding, {}, false});
  C.Worth = Code(Coding, true, File.Data, {}, C.Data);
  return C.Worth ? std::string_view(C.Data) : File.Data;
}

}  // namespace tapkit::server
