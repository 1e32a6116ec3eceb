#include "hotupdate/space_check.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "base/composite_format.h"
#include "hotupdate/loading_tip.h"
#include "platform/fs/safe_content_path.h"

namespace ashen {
namespace {

std::uint64_t StagedBytes(const std::filesystem::path& target) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(files::SafeContentPath::StagingPath(target), error);
  return error ? 0 : size;
}

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

std::optional<SpaceShortfall> FindSpaceShortfall(
    files::UpdateFiles& files, const std::filesystem::path& folder, const std::vector<FileVersion>& versions,
    const std::function<std::filesystem::path(const FileVersion&)>& targetOf) {
  const std::optional<std::uint64_t> free = files.FreeBytes(folder);
  if (!free) return std::nullopt;
  std::uint64_t needed = kSpaceForRecords;
  for (const FileVersion& version : versions) {
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(version.Size, 0));
    const std::uint64_t staged = StagedBytes(targetOf(version));
    needed += size > staged ? size - staged : 0;
  }
  if (needed <= *free) return std::nullopt;
  return SpaceShortfall{needed, *free};
}

std::string SpaceShortfallAlert(const SpaceShortfall& shortfall) {
  return Format(LoadingTip::GetTip("write_space_needed"), Megabytes(shortfall.needed), Megabytes(shortfall.free));
}

}  // namespace ashen
