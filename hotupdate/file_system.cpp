#include "hotupdate/file_system.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

class LocalFileSystem final : public FileSystem {
 public:
  std::error_code RemoveFile(const fs::path& file) override {
    std::error_code ec;
    fs::remove(file, ec);
    return ec;
  }

  std::error_code RemoveFolder(const fs::path& folder) override {
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ec;
  }

  std::error_code MoveFolder(const fs::path& from, const fs::path& to) override {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
  }

  std::error_code CreateFolders(const fs::path& folder) override {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec;
  }

  bool IsFolder(const fs::path& path) override {
    std::error_code ec;
    return fs::is_directory(path, ec);
  }
};

}  // namespace

FileSystem& FileSystem::Local() {
  static LocalFileSystem local;
  return local;
}

}  // namespace ashen
