// Strips arbitrary bytes: nothing may crash, and a reported output must be a wrapped payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/transform/byte_transform.h"
#include "platform/transform/wrapped_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  std::int32_t length = -1;
  std::uint8_t* out = ashen::transform::strip(data, static_cast<std::int32_t>(size), &length);
  if (length < 0 || (length == 0) != (out == nullptr)) std::abort();
  if (length > 0 && static_cast<std::size_t>(length) + ashen::transform::kWrapHeaderSize != size) std::abort();
  ashen::transform::FreeBuffer(out);
  return 0;
}
