// A bundle in a file, starting at a byte offset (the padded file form starts after a prefix).
// The file stays open while the source lives, like the bundle that reads from it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/bundle/byte_source.h"

namespace ashen::bundle {

class FileByteSource final : public ByteSource {
 public:
  // None, with the reason in `error`, when the file cannot be opened or is shorter than the offset.
  static std::unique_ptr<FileByteSource> Open(const std::filesystem::path& path, std::uint64_t offset,
                                              std::string& error);
  ~FileByteSource() override;

  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::string Describe() const override { return Describe(path_, offset_); }
  // How log lines name a bundle in a file, also when the file could not be opened.
  static std::string Describe(const std::filesystem::path& path, std::uint64_t offset);

 private:
  FileByteSource(int descriptor, std::filesystem::path path, std::uint64_t offset, std::uint64_t size);

  int descriptor_;
  std::filesystem::path path_;
  std::uint64_t offset_;
  std::uint64_t size_;
};

}  // namespace ashen::bundle
