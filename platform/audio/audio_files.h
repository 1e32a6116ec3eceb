// Where the audio engine reads banks and media: the file system unless its owner keeps content
// elsewhere (an application package). Every read is bounded before it is kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ashen::audio {

class AudioFiles {
 public:
  virtual ~AudioFiles() = default;
  virtual bool IsFolder(const std::filesystem::path& path) const = 0;
  virtual bool IsFile(const std::filesystem::path& path) const = 0;
  // The file's bytes; none when it is missing, unreadable or larger than limit.
  virtual std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file,
                                                        std::uintmax_t limit) const = 0;

  // The machine's file system.
  static const AudioFiles& Disk();
};

}  // namespace ashen::audio
