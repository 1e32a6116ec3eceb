// The machine's own file operations, each one open to a test that makes it fail: a fake derives
// from this and overrides only the operations it faults.
#pragma once

#include "hotupdate/update_files.h"

namespace ashen::testing {

class ForwardingUpdateFiles : public UpdateFiles {
 public:
  std::unique_ptr<UpdateFile> OpenForWrite(const std::filesystem::path& file, std::error_code& error) override {
    return UpdateFiles::Local().OpenForWrite(file, error);
  }
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return UpdateFiles::Local().Rename(from, to);
  }
  std::error_code Remove(const std::filesystem::path& file) override { return UpdateFiles::Local().Remove(file); }
  std::error_code RemoveFolder(const std::filesystem::path& folder) override {
    return UpdateFiles::Local().RemoveFolder(folder);
  }
  bool IsFolder(const std::filesystem::path& path) override { return UpdateFiles::Local().IsFolder(path); }
  std::error_code CreateFolders(const std::filesystem::path& folder) override {
    return UpdateFiles::Local().CreateFolders(folder);
  }
  std::error_code SyncFileSystem(const std::filesystem::path& folder) override {
    return UpdateFiles::Local().SyncFileSystem(folder);
  }
};

}  // namespace ashen::testing
