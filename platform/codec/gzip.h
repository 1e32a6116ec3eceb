// Gzip compression and decompression of whole byte arrays over zlib.
#pragma once

#include <optional>

#include "platform/codec/bytes.h"

namespace ashen::codec {

constexpr int kDefaultGzipLevel = 6;

Bytes GzipCompress(ByteView bytes, int level = kDefaultGzipLevel);

// The inflated bytes of a gzip stream (concatenated members are joined, as gunzip does), or none
// when the stream is damaged or ends early. An empty input inflates to nothing.
std::optional<Bytes> GzipDecompress(ByteView gzip);

}  // namespace ashen::codec
