// Fuzzes the bank description reader with the text of one bank.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/sound_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ashen::audio::ParseBank(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
