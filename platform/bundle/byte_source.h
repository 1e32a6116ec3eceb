// Where a bundle's bytes come from. The reader asks for byte ranges only, so a bundle never
// has to be read whole: objects are read when asked for.
//
// This is the seam for bundles inside the application package: a zip entry stored without
// compression is a FileByteSource at the entry's data offset; a compressed entry is inflated
// into a MemoryByteSource; a source over the zip reader can implement this interface directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ashen::bundle {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Bytes available from the bundle's start (the source's offset) to its end.
  virtual std::uint64_t size() const = 0;
  // Fills `out` with the bytes at `offset`; false when they cannot all be read.
  virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Names the source in log lines: a path with its offset, or "memory".
  virtual std::string Describe() const = 0;
};

}  // namespace ashen::bundle
