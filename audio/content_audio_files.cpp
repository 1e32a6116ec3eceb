#include "audio/content_audio_files.h"

#include "platform/engine/application.h"
#include "resource/resource_module.h"

namespace ashen {

std::optional<std::string> ContentAudioFiles::inPackage(const std::filesystem::path& path) {
  if (!ResourceModule::IsInAppPackaged()) return std::nullopt;
  const std::filesystem::path relative = path.lexically_relative(engine::Application::streamingAssetsPath());
  const std::string name = relative.generic_string();
  if (relative.empty() || name == "." || name.starts_with("..")) return std::nullopt;
  return name;
}

// A package holds files by name; its folders are the names' prefixes, so any is taken as there
// and a bank missing from it is reported when it is looked for.
bool ContentAudioFiles::IsFolder(const std::filesystem::path& path) const {
  return inPackage(path) ? true : Disk().IsFolder(path);
}

bool ContentAudioFiles::IsFile(const std::filesystem::path& path) const {
  const auto name = inPackage(path);
  return name ? ResourceModule::IsStreamingAssetsExists(*name) : Disk().IsFile(path);
}

std::optional<std::vector<std::uint8_t>> ContentAudioFiles::Read(const std::filesystem::path& file,
                                                                 std::uintmax_t limit) const {
  const auto name = inPackage(file);
  if (!name) return Disk().Read(file, limit);
  auto bytes = ResourceModule::LoadSyncFromStreamingAssets(*name);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace ashen
