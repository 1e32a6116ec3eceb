#include "platform/fs/safe_content_path.h"

#include <algorithm>
#include <string>

namespace ashen::files {
namespace {

namespace fs = std::filesystem;

// The longest segment that common device file systems store, less the longer suffix.
constexpr std::size_t kMaxSegmentBytes =
    255 - std::max(SafeContentPath::kStagingSuffix.size(), SafeContentPath::kWritingSuffix.size());

bool IsSegmentSafe(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != ".." && segment.size() <= kMaxSegmentBytes;
}

class ContentPathCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "content path"; }
  std::string message(int) const override { return "unsafe path"; }
};

}  // namespace

bool SafeContentPath::IsListedNameSafe(std::string_view name) {
  if (name.empty() || name.find_first_of("\\:") != std::string_view::npos) return false;
  if (name.ends_with(kStagingSuffix) || name.ends_with(kWritingSuffix)) return false;
  // Control characters have no place in a content name, and a line break would split a journal line.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    if (!IsSegmentSafe(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start))) {
      return false;
    }
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<fs::path> SafeContentPath::WritableTarget(const fs::path& root, std::string_view relative) {
  fs::path target = root;
  const fs::path rest = fs::path(relative).lexically_normal();
  if (rest.is_absolute()) return std::nullopt;
  std::size_t depth = 0;
  const std::size_t segments = static_cast<std::size_t>(std::distance(rest.begin(), rest.end()));
  for (const fs::path& segment : rest) {
    if (segment == ".." || segment.empty()) return std::nullopt;
    target /= segment;
    ++depth;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found) continue;
    if (error || fs::is_symlink(status)) return std::nullopt;
    if (depth < segments && !fs::is_directory(status)) return std::nullopt;
  }
  return target;
}

std::error_code SafeContentPath::UnsafePathError() {
  static const ContentPathCategory category;
  return {1, category};
}

fs::path SafeContentPath::StagingPath(const fs::path& target) {
  fs::path staging = target;
  staging += std::string(kStagingSuffix);
  return staging;
}

fs::path SafeContentPath::WritingPath(const fs::path& target) {
  fs::path writing = target;
  writing += std::string(kWritingSuffix);
  return writing;
}

}  // namespace ashen::files
