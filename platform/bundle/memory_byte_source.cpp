#include "platform/bundle/memory_byte_source.h"

#include <algorithm>

namespace ashen::bundle {

bool MemoryByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
  std::copy(first, first + static_cast<std::ptrdiff_t>(out.size()), out.begin());
  return true;
}

}  // namespace ashen::bundle
