// Writes a new zip archive with deflated entries; nothing reaches the target path until Commit.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/codec/bytes.h"

struct zip;
struct zip_source;

namespace ashen::codec {

class ZipWriter {
 public:
  // Starts an archive that replaces whatever is at `path` when committed.
  static std::optional<ZipWriter> Create(const std::filesystem::path& path);

  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ~ZipWriter();  // an archive never committed is discarded

  bool AddBytes(std::string_view name, ByteView bytes);
  // The file is read when the archive is committed.
  bool AddFile(std::string_view name, const std::filesystem::path& file);
  bool Commit();

 private:
  struct ArchiveDiscarder {
    void operator()(zip* archive) const;
  };
  explicit ZipWriter(std::unique_ptr<zip, ArchiveDiscarder> archive);
  bool addSource(std::string_view name, zip_source* source);

  std::unique_ptr<zip, ArchiveDiscarder> archive_;
};

}  // namespace ashen::codec
