// Gate answers are outside bytes: any text either reads as an answer or is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fuzz/quiet_log.h"
#include "hotupdate/check_answer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static_cast<void>(ashen::CheckAnswer::Parse(text));
  return 0;
}
