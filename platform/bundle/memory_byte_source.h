// A bundle held in memory (the wrapped file form after unwrapping, or a test fixture).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/bundle/byte_source.h"

namespace ashen::bundle {

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::string Describe() const override { return "memory"; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace ashen::bundle
