#include "hotupdate/blocked_write.h"

#include <array>
#include <cerrno>
#include <utility>

#include "hotupdate/loading_tip.h"
#include "platform/fs/safe_content_path.h"

namespace ashen {
namespace {

// A file larger than the file system stores is short of space as surely as a full disk. A link
// where a plain file is opened without following links, or a file where a folder must be, are
// the kernel's own words for an unsafe target.
const std::array<std::pair<int, BlockedWrite>, 8> kCauses = {{
    {ENOSPC, BlockedWrite::NoSpace},
    {EDQUOT, BlockedWrite::NoSpace},
    {EFBIG, BlockedWrite::NoSpace},
    {EACCES, BlockedWrite::NoPermission},
    {EPERM, BlockedWrite::NoPermission},
    {EROFS, BlockedWrite::NoPermission},
    {ELOOP, BlockedWrite::UnsafeTarget},
    {ENOTDIR, BlockedWrite::UnsafeTarget},
}};

}  // namespace

std::optional<BlockedWrite> BlockedWriteOf(std::error_code error) {
  if (!error) return std::nullopt;
  if (error == files::SafeContentPath::UnsafePathError()) return BlockedWrite::UnsafeTarget;
  for (const auto& [number, cause] : kCauses) {
    if (error == std::error_condition(number, std::generic_category())) return cause;
  }
  return std::nullopt;
}

std::string BlockedWriteAlert(BlockedWrite cause) {
  switch (cause) {
    case BlockedWrite::NoSpace:
      return LoadingTip::GetTip("write_no_space");
    case BlockedWrite::NoPermission:
      return LoadingTip::GetTip("write_no_permission");
    case BlockedWrite::UnsafeTarget:
      return LoadingTip::GetTip("write_unsafe_path");
  }
  return {};
}

}  // namespace ashen
