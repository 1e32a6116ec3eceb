#include "platform/host/stored_zip_entries.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace ashen::host {
namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kEncryptedFlag = 1;

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | (static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16);
}

class ArchiveFile {
 public:
  explicit ArchiveFile(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    if (ec) in_.close();
  }

  bool isOpen() const { return in_.is_open(); }
  std::uint64_t size() const { return size_; }

  std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::size_t count) {
    if (offset > size_ || count > size_ - offset) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!in_) {
      in_.clear();
      return std::nullopt;
    }
    return bytes;
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// The end-of-directory record is the last thing in the file but for a comment of its own.
std::optional<std::vector<std::uint8_t>> endOfDirectory(ArchiveFile& file) {
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kEndOfDirectorySize + kMaxCommentSize));
  const auto tail = file.Read(file.size() - tailSize, tailSize);
  if (!tail || tail->size() < kEndOfDirectorySize) return std::nullopt;
  for (std::size_t at = tail->size() - kEndOfDirectorySize + 1; at-- > 0;) {
    if (u32(*tail, at) == kEndOfDirectorySignature) {
      return std::vector<std::uint8_t>(tail->begin() + static_cast<std::ptrdiff_t>(at),
                                       tail->begin() + static_cast<std::ptrdiff_t>(at + kEndOfDirectorySize));
    }
  }
  return std::nullopt;
}

// The data of a stored entry starts after its local header, whose name and extra field may
// differ in length from the directory's copy.
std::optional<FileRange> storedData(ArchiveFile& file, std::uint32_t localHeader, std::uint32_t size) {
  const auto header = file.Read(localHeader, kLocalHeaderSize);
  if (!header || u32(*header, 0) != kLocalHeaderSignature) return std::nullopt;
  const std::uint64_t data = std::uint64_t{localHeader} + kLocalHeaderSize + u16(*header, 26) + u16(*header, 28);
  if (data > file.size() || size > file.size() - data) return std::nullopt;
  return FileRange{data, size};
}

}  // namespace

std::map<std::string, FileRange, std::less<>> ListStoredZipEntries(const std::filesystem::path& archive) {
  std::map<std::string, FileRange, std::less<>> entries;
  ArchiveFile file(archive);
  if (!file.isOpen()) return entries;
  const auto end = endOfDirectory(file);
  if (!end) return entries;
  const std::uint32_t directorySize = u32(*end, 12);
  const std::uint32_t directoryOffset = u32(*end, 16);
  if (directoryOffset == kZip64Marker || directorySize == kZip64Marker) return entries;
  const auto directory = file.Read(directoryOffset, directorySize);
  if (!directory) return entries;

  std::size_t at = 0;
  while (at + kDirectoryEntrySize <= directory->size() && u32(*directory, at) == kDirectoryEntrySignature) {
    const std::uint16_t flags = u16(*directory, at + 8);
    const std::uint16_t method = u16(*directory, at + 10);
    const std::uint32_t compressedSize = u32(*directory, at + 20);
    const std::uint32_t size = u32(*directory, at + 24);
    const std::size_t nameLength = u16(*directory, at + 28);
    const std::size_t recordSize = kDirectoryEntrySize + nameLength + u16(*directory, at + 30) + u16(*directory, at + 32);
    if (at + recordSize > directory->size()) break;
    const std::string name(reinterpret_cast<const char*>(directory->data()) + at + kDirectoryEntrySize, nameLength);
    const bool readsInPlace = method == kStored && (flags & kEncryptedFlag) == 0 && compressedSize == size &&
                              size != kZip64Marker;
    if (readsInPlace) {
      if (const auto range = storedData(file, u32(*directory, at + 42), size)) entries.emplace(name, *range);
    }
    at += recordSize;
  }
  return entries;
}

}  // namespace ashen::host
