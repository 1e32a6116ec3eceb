// Names in a version list come from the network and become paths under the document folder.
// SafeContentPath decides which names may, and checks a target before anything is written to
// it, so that no listed name and no symbolic link planted in the document folder can make the
// update write outside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace ashen::files {

class SafeContentPath {
 public:
  // Staged bodies carry this suffix beside their target; listed names never end with it.
  static constexpr std::string_view kStagingSuffix = ".hu-staging";
  // A file being replaced whole is written under this suffix beside it; listed names never end
  // with it either, and no journal names such a file, so a launch removes any it finds.
  static constexpr std::string_view kWritingSuffix = ".hu-writing";

  // A relative name of non-empty segments separated by '/': not absolute, no "." or ".."
  // segment, no backslash, colon, NUL or other control character, no empty or trailing segment,
  // no segment longer than a file name may be.
  static bool IsListedNameSafe(std::string_view name);

  // `relative` (a path made of code-given folders and a safe name) under `root`, when no part of
  // it that exists below `root` is a symbolic link or a non-folder where a folder must be.
  static std::optional<std::filesystem::path> WritableTarget(const std::filesystem::path& root,
                                                             std::string_view relative);

  // The error of a write refused because WritableTarget refused its target; its message is
  // "unsafe path". A caller tells it apart from the device's own errors by comparing with it.
  static std::error_code UnsafePathError();

  static std::filesystem::path StagingPath(const std::filesystem::path& target);
  static std::filesystem::path WritingPath(const std::filesystem::path& target);
};

}  // namespace ashen::files
