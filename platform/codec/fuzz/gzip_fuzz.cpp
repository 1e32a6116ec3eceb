// Inflates arbitrary bytes as a gzip stream; whatever inflates must deflate and inflate back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/codec/base64.h"
#include "platform/codec/gzip.h"
#include "platform/log/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ashen::codec::ByteView input(data, size);
  if (const auto plain = ashen::codec::GzipDecompress(input)) {
    if (ashen::codec::GzipDecompress(ashen::codec::GzipCompress(*plain)) != plain) std::abort();
  }
  (void)ashen::codec::Base64Decode(ashen::codec::AsText(input));
  return 0;
}
