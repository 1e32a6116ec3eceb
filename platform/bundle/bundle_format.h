// The bundle file format, shared by BundleWriter and the reader.
//
// All numbers are little-endian. A bundle is three sections back to back:
//
//   header (kHeaderSize = 24 bytes)
//     0  char[4] magic       "ACBN"
//     4  u16     version     kFormatVersion; any other value is refused
//     6  u16     reserved    0
//     8  u32     objectCount entries in the table
//    12  u32     tableSize   bytes of the table section
//    16  u64     dataSize    bytes of the data section
//   table (tableSize bytes): objectCount entries, each
//     u16 type (ObjectType)  u16 nameLength  u64 offset  u64 size  nameLength bytes of UTF-8 name
//   data (dataSize bytes): the object payloads; an entry's payload is `size` bytes at `offset`
//     from the start of the data section.
//
// A bundle may sit after a prefix (the padded file form) and may be followed by other bytes;
// the header says where it ends. Names are unique per type inside one bundle (a texture and a
// sprite may share a name). Each type's payload encoding is documented on its codec
// (codecs/); text assets and fonts store the file's bytes as they are.
//
// Everything here is read from outside input: every count, length and offset is checked
// against the bytes actually present before it is used, and a failed check throws
// BundleDataError.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/object_type.h"

namespace ashen::bundle {

inline constexpr std::array<std::uint8_t, 4> kMagic = {'A', 'C', 'B', 'N'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
// type, name length, offset and size; a name has at least one byte.
inline constexpr std::size_t kEntryFixedSize = 20;
inline constexpr std::size_t kMaxNameLength = 0xFFFF;

struct BundleHeader {
  std::uint32_t objectCount = 0;
  std::uint32_t tableSize = 0;
  std::uint64_t dataSize = 0;

  // Bytes from the start of the header to the end of the data section.
  std::uint64_t totalSize() const { return kHeaderSize + tableSize + dataSize; }
};

struct BundleEntry {
  std::string name;
  ObjectType type = ObjectType::TextAsset;
  std::uint64_t offset = 0;  // from the start of the data section
  std::uint64_t size = 0;
};

// Checks the header against the bytes the source holds from the bundle's start on.
BundleHeader ParseBundleHeader(std::span<const std::uint8_t> headerBytes, std::uint64_t availableBytes);

// Reads the table and checks each entry's payload lies inside the data section. Entries come
// back sorted by name, then type; a repeated name and type is refused.
std::vector<BundleEntry> ParseBundleTable(const BundleHeader& header, std::span<const std::uint8_t> tableBytes);

// The entry order ParseBundleTable produces and Bundle looks names up in.
bool EntryComesBefore(const BundleEntry& entry, std::string_view name, ObjectType type);

}  // namespace ashen::bundle
