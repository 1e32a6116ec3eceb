// The folder operations that clearing the hot-update files runs, behind an interface so that a
// test can make any one of them fail the way a locked file or an unmovable folder does on a
// device. Every operation reports its failure instead of raising.
#pragma once

#include <filesystem>
#include <system_error>

namespace ashen {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Both succeed when there is nothing to remove.
  virtual std::error_code RemoveFile(const std::filesystem::path& file) = 0;
  virtual std::error_code RemoveFolder(const std::filesystem::path& folder) = 0;  // with its content
  virtual std::error_code MoveFolder(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual std::error_code CreateFolders(const std::filesystem::path& folder) = 0;
  virtual bool IsFolder(const std::filesystem::path& path) = 0;

  // The machine's own file system.
  static FileSystem& Local();
};

}  // namespace ashen
