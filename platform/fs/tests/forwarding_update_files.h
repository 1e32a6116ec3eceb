// The machine's own file operations, each one open to a test that makes it fail: a fake derives
// from this and overrides only the operations it faults.
#pragma once

#include "platform/fs/update_files.h"

namespace ashen::testing {

class ForwardingUpdateFiles : public files::UpdateFiles {
 public:
  std::unique_ptr<files::UpdateFile> OpenForWrite(const std::filesystem::path& file, std::error_code& error) override {
    return Local().OpenForWrite(file, error);
  }
  std::unique_ptr<files::UpdateFile> OpenForAppend(const std::filesystem::path& file, std::error_code& error) override {
    return Local().OpenForAppend(file, error);
  }
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return Local().Rename(from, to);
  }
  std::error_code Remove(const std::filesystem::path& file) override { return Local().Remove(file); }
  std::error_code RemoveFolder(const std::filesystem::path& folder) override { return Local().RemoveFolder(folder); }
  bool IsFolder(const std::filesystem::path& path) override { return Local().IsFolder(path); }
  std::error_code CreateFolders(const std::filesystem::path& folder) override { return Local().CreateFolders(folder); }
  std::error_code SyncFolder(const std::filesystem::path& folder) override { return Local().SyncFolder(folder); }
  std::error_code SyncFileSystem(const std::filesystem::path& folder) override {
    return Local().SyncFileSystem(folder);
  }
  std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder) override {
    return Local().FreeBytes(folder);
  }
};

}  // namespace ashen::testing
