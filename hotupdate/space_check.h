// Whether the document folder's file system has room for the files an update still has to fetch,
// asked before the first byte of each pass: the bodies take their space beside the files they
// replace until the installation, and the journal and version records need a little more. Bodies
// already staged by an earlier attempt count as stored.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hotupdate/file_version.h"
#include "platform/fs/update_files.h"

namespace ashen {

// The journal, the version lists and the other records of an update, with room to spare.
constexpr std::uint64_t kSpaceForRecords = 256 * 1024;

struct SpaceShortfall {
  std::uint64_t needed = 0;
  std::uint64_t free = 0;
};

// The shortfall of storing `versions`, each at `targetOf` it, on the file system of `folder`, or
// none when they fit or the free space cannot be told.
std::optional<SpaceShortfall> FindSpaceShortfall(
    files::UpdateFiles& files, const std::filesystem::path& folder, const std::vector<FileVersion>& versions,
    const std::function<std::filesystem::path(const FileVersion&)>& targetOf);

// The retry alert's text, from the loading-tip table, with both sizes.
std::string SpaceShortfallAlert(const SpaceShortfall& shortfall);

}  // namespace ashen
