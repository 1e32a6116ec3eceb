#include "platform/codec/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ashen::codec {
namespace {

// windowBits 15 plus 16 selects the gzip wrapper in zlib.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kMaxStep = std::numeric_limits<uInt>::max();
// Deflate cannot shrink data by more than about 1032:1, so a trailer claiming more is a lie and
// must not decide how much memory is taken up front.
constexpr std::size_t kMaxInflateRatio = 1032;
constexpr std::size_t kMinimumOutput = 4096;

uInt stepOf(std::size_t available) { return static_cast<uInt>(std::min(available, kMaxStep)); }

// The last member's trailer holds its inflated size modulo 2^32: a good first guess for the
// output buffer, bounded so that a forged trailer cannot reserve gigabytes.
std::size_t outputSizeHint(ByteView gzip) {
  const std::size_t n = gzip.size();
  if (n < 18) return kMinimumOutput;
  const std::size_t claimed = std::size_t{gzip[n - 4]} | std::size_t{gzip[n - 3]} << 8 |
                              std::size_t{gzip[n - 2]} << 16 | std::size_t{gzip[n - 1]} << 24;
  return std::clamp(claimed, kMinimumOutput, n * kMaxInflateRatio);
}

bool startsAnotherMember(const z_stream& stream) {
  return stream.avail_in >= 2 && stream.next_in[0] == 0x1F && stream.next_in[1] == 0x8B;
}

class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::optional<Bytes> Run(ByteView gzip) {
    if (!ok_) return std::nullopt;
    Bytes out(outputSizeHint(gzip));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
      if (produced == out.size()) out.resize(out.size() * 2);
      stream_.next_in = const_cast<Bytef*>(gzip.data() + consumed);
      stream_.avail_in = stepOf(gzip.size() - consumed);
      stream_.next_out = out.data() + produced;
      stream_.avail_out = stepOf(out.size() - produced);
      const uInt inBefore = stream_.avail_in;
      const uInt outBefore = stream_.avail_out;
      const int status = inflate(&stream_, Z_NO_FLUSH);
      consumed += inBefore - stream_.avail_in;
      produced += outBefore - stream_.avail_out;
      if (status == Z_STREAM_END) {
        if (!startsAnotherMember(stream_)) break;
        inflateReset(&stream_);
      } else if (status == Z_BUF_ERROR && consumed == gzip.size()) {
        return std::nullopt;  // the stream ends before its last member does
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        return std::nullopt;
      }
    }
    out.resize(produced);
    return out;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

Bytes GzipCompress(ByteView bytes, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  std::size_t consumed = 0;
  std::size_t produced = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (produced == out.size()) out.resize(out.size() * 2);
    stream.next_in = const_cast<Bytef*>(bytes.data() + consumed);
    stream.avail_in = stepOf(bytes.size() - consumed);
    stream.next_out = out.data() + produced;
    stream.avail_out = stepOf(out.size() - produced);
    const uInt inBefore = stream.avail_in;
    const uInt outBefore = stream.avail_out;
    const bool lastStep = bytes.size() - consumed <= kMaxStep;
    status = deflate(&stream, lastStep ? Z_FINISH : Z_NO_FLUSH);
    consumed += inBefore - stream.avail_in;
    produced += outBefore - stream.avail_out;
  }
  deflateEnd(&stream);
  out.resize(produced);
  return out;
}

std::optional<Bytes> GzipDecompress(ByteView gzip) {
  if (gzip.empty()) return Bytes{};
  Inflater inflater;
  return inflater.Run(gzip);
}

}  // namespace ashen::codec
