// Inflater over zlib in gzip mode.
#include "platform/socket/inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace ashen::socket {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // the largest window, gzip wrapper only

uInt clampToUInt(std::size_t size) {
  return static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
}

}  // namespace

struct Inflater::Impl {
  z_stream stream{};
  bool ended = false;
};

Inflater::Inflater() : impl_(std::make_unique<Impl>()) {
  if (inflateInit2(&impl_->stream, kGzipWindowBits) != Z_OK) throw std::runtime_error("inflateInit2 failed");
}

Inflater::~Inflater() { inflateEnd(&impl_->stream); }

void Inflater::Begin(std::span<const std::uint8_t> body) {
  inflateReset(&impl_->stream);
  // zlib never writes through next_in; its interface simply predates const.
  impl_->stream.next_in = const_cast<Bytef*>(body.data());
  impl_->stream.avail_in = clampToUInt(body.size());
  impl_->ended = false;
}

std::size_t Inflater::Read(std::span<std::uint8_t> out) {
  if (impl_->ended || out.empty()) return 0;
  z_stream& stream = impl_->stream;
  stream.next_out = out.data();
  stream.avail_out = clampToUInt(out.size());
  // A call that only consumed header bytes produces nothing; go on until output, the end, or an
  // error, so that 0 always means the stream is complete.
  for (;;) {
    const uInt before = stream.avail_out;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = before - stream.avail_out;
    if (status == Z_STREAM_END) {
      impl_->ended = true;
      return produced;
    }
    if (status == Z_OK && produced > 0) return produced;
    if (status == Z_OK) continue;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) throw std::runtime_error("gzip body is truncated");
    throw std::runtime_error(std::string("gzip body is corrupt: ") + (stream.msg != nullptr ? stream.msg : "no detail"));
  }
}

}  // namespace ashen::socket
