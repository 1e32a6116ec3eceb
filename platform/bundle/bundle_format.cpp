#include "platform/bundle/bundle_format.h"

#include <algorithm>

#include "platform/bundle/byte_reader.h"

namespace ashen::bundle {
namespace {

BundleEntry ReadEntry(ByteReader& reader, std::uint64_t dataSize) {
  BundleEntry entry;
  const std::uint16_t type = reader.U16();
  const std::uint16_t nameLength = reader.U16();
  entry.offset = reader.U64();
  entry.size = reader.U64();
  if (!IsKnownObjectType(type)) throw BundleDataError("unknown object type " + std::to_string(type));
  if (nameLength == 0) throw BundleDataError("object with an empty name");
  entry.type = static_cast<ObjectType>(type);
  entry.name = reader.String(nameLength);
  if (entry.offset > dataSize || entry.size > dataSize - entry.offset) {
    throw BundleDataError("object " + entry.name + " lies outside the data section");
  }
  return entry;
}

}  // namespace

BundleHeader ParseBundleHeader(std::span<const std::uint8_t> headerBytes, std::uint64_t availableBytes) {
  ByteReader reader(headerBytes);
  const auto magic = reader.Bytes(kMagic.size());
  if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) throw BundleDataError("not a bundle (bad magic)");
  const std::uint16_t version = reader.U16();
  if (version != kFormatVersion) throw BundleDataError("unsupported format version " + std::to_string(version));
  reader.U16();
  BundleHeader header;
  header.objectCount = reader.U32();
  header.tableSize = reader.U32();
  header.dataSize = reader.U64();
  if (header.dataSize > availableBytes || header.totalSize() > availableBytes) {
    throw BundleDataError("truncated: needs " + std::to_string(header.totalSize()) + " bytes, has " +
                          std::to_string(availableBytes));
  }
  if (header.objectCount > header.tableSize / (kEntryFixedSize + 1)) {
    throw BundleDataError("object count " + std::to_string(header.objectCount) + " does not fit the table");
  }
  return header;
}

std::vector<BundleEntry> ParseBundleTable(const BundleHeader& header, std::span<const std::uint8_t> tableBytes) {
  ByteReader reader(tableBytes);
  std::vector<BundleEntry> entries;
  entries.reserve(header.objectCount);
  for (std::uint32_t i = 0; i < header.objectCount; ++i) entries.push_back(ReadEntry(reader, header.dataSize));
  if (reader.remaining() != 0) throw BundleDataError("table has " + std::to_string(reader.remaining()) + " stray bytes");
  std::sort(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) {
    return EntryComesBefore(a, b.name, b.type);
  });
  const auto repeated = std::adjacent_find(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) {
    return a.name == b.name && a.type == b.type;
  });
  if (repeated != entries.end()) throw BundleDataError("object " + repeated->name + " appears twice");
  return entries;
}

bool EntryComesBefore(const BundleEntry& entry, std::string_view name, ObjectType type) {
  const int order = std::string_view(entry.name).compare(name);
  return order < 0 || (order == 0 && entry.type < type);
}

}  // namespace ashen::bundle
