/*
 * Serves path checks and whole-file reads from disk through one shared stateless object, turning
 * file system errors into false or no value.
 */
#include "platform/audio/audio_files.h"

#include <fstream>

namespace ashen::audio {
namespace {

class DiskFiles final : public AudioFiles {
 public:
  bool IsFolder(const std::filesystem::path& path) const override {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
  }
  bool IsFile(const std::filesystem::path& path) const override {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  }
  std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file,
                                                std::uintmax_t limit) const override {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before the buffer is allocated, so limit also bounds memory; a file of exactly limit
    // bytes passes.
    if (error || size > limit) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A failed open or a file that shrank since sizing fails here; an empty file yields an empty
    // vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      return std::nullopt;
    }
    return bytes;
  }
};

}  // namespace

const AudioFiles& AudioFiles::Disk() {
  // Built on the first call and kept until program exit, so callers may hold the reference.
  static const DiskFiles kDisk;
  return kDisk;
}

}  // namespace ashen::audio
