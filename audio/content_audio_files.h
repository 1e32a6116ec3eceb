// The audio engine's files as the client's content holds them: banks below the in-app content
// are read through the resource module, so that they come out of an application package as
// they do out of a folder; everything else (the document folder's banks) from the disk.
#pragma once

#include <filesystem>

#include "platform/audio/audio_files.h"

namespace ashen {

class ContentAudioFiles final : public audio::AudioFiles {
 public:
  bool IsFolder(const std::filesystem::path& path) const override;
  bool IsFile(const std::filesystem::path& path) const override;
  std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file, std::uintmax_t limit) const override;

 private:
  // The path relative to the packaged in-app content, or none when it lies elsewhere or the
  // in-app content is a plain folder.
  static std::optional<std::string> inPackage(const std::filesystem::path& path);
};

}  // namespace ashen
