#include "hotupdate/update_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ashen {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return {errno, std::generic_category()}; }

class LocalUpdateFile final : public UpdateFile {
 public:
  explicit LocalUpdateFile(int descriptor) : descriptor_(descriptor) {}
  LocalUpdateFile(const LocalUpdateFile&) = delete;
  LocalUpdateFile& operator=(const LocalUpdateFile&) = delete;
  ~LocalUpdateFile() override { ::close(descriptor_); }

  std::error_code Write(std::span<const std::byte> bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
  }

  std::error_code Sync() override { return ::fsync(descriptor_) == 0 ? std::error_code{} : LastError(); }

  void StartWriteback() override { ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE); }

 private:
  int descriptor_;
};

class LocalUpdateFiles final : public UpdateFiles {
 public:
  std::unique_ptr<UpdateFile> OpenForWrite(const fs::path& file, std::error_code& error) override {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
      error = LastError();
      return nullptr;
    }
    error.clear();
    return std::make_unique<LocalUpdateFile>(descriptor);
  }

  std::error_code Rename(const fs::path& from, const fs::path& to) override {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
  }

  std::error_code Remove(const fs::path& file) override {
    std::error_code error;
    fs::remove(file, error);
    return error;
  }

  std::error_code RemoveFolder(const fs::path& folder) override {
    std::error_code error;
    fs::remove_all(folder, error);
    return error;
  }

  bool IsFolder(const fs::path& path) override {
    std::error_code error;
    return fs::is_directory(path, error);
  }

  std::error_code CreateFolders(const fs::path& folder) override {
    std::error_code error;
    fs::create_directories(folder, error);
    return error;
  }

  std::error_code SyncFileSystem(const fs::path& folder) override {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    const std::error_code error = ::syncfs(descriptor) == 0 ? std::error_code{} : LastError();
    ::close(descriptor);
    return error;
  }
};

}  // namespace

UpdateFiles& UpdateFiles::Local() {
  static LocalUpdateFiles local;
  return local;
}

}  // namespace ashen
