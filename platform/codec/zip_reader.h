// Reads entries of a zip archive (stored or deflated) by name, from a file or from memory.
// The application package is such an archive, with its in-app files under "assets/".
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/bytes.h"

struct zip;

namespace ashen::codec {

class ZipReader {
 public:
  // An entry larger than this is refused rather than read into memory: no archive the client
  // reads holds one, and the size comes from the archive itself.
  static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{1} << 30;

  static std::optional<ZipReader> OpenFile(const std::filesystem::path& path);
  // The archive keeps its own copy of the bytes.
  static std::optional<ZipReader> OpenMemory(ByteView bytes);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  bool Contains(std::string_view name) const;
  // The entry's inflated bytes; none when it is missing, too large or damaged (bad CRC included).
  std::optional<Bytes> Read(std::string_view name) const;
  // Every entry's name in the archive's own order, folders (names ending in '/') included.
  std::vector<std::string> EntryNames() const;

 private:
  struct ArchiveCloser {
    void operator()(zip* archive) const;
  };
  ZipReader(std::unique_ptr<zip, ArchiveCloser> archive, std::shared_ptr<const Bytes> memory);
  std::optional<Bytes> readIndex(std::uint64_t index) const;

  std::unique_ptr<zip, ArchiveCloser> archive_;
  std::shared_ptr<const Bytes> memory_;  // the bytes an in-memory archive reads from
};

}  // namespace ashen::codec
