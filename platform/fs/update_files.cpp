/*
 * Carries out single file operations through POSIX calls and std::filesystem, and builds
 * whole-file replacement, copying, appending and moving on top of them. The composed operations
 * call the virtual ones, so an implementation that overrides, say, `Rename` changes them too. Both
 * writing and copying whole go through `replaceWhole`, and a move falls back on the copy. Failures
 * travel as error codes, where an empty code means success.
 */
#include "platform/fs/update_files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>

#include "platform/fs/safe_content_path.h"

namespace ashen::files {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBlockSize = 64 * 1024;

// Call it straight after the failing call, before another one can overwrite errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Owns its descriptor. A copy would close the same number twice, by then perhaps another file's.
// The result of close is dropped, so a caller that needs to learn of late write errors calls
// `Sync` first.
class LocalUpdateFile final : public UpdateFile {
 public:
  explicit LocalUpdateFile(int descriptor) : descriptor_(descriptor) {}
  LocalUpdateFile(const LocalUpdateFile&) = delete;
  LocalUpdateFile& operator=(const LocalUpdateFile&) = delete;
  ~LocalUpdateFile() override { ::close(descriptor_); }

  std::error_code Write(std::span<const std::byte> bytes) override {
    // The system may take fewer bytes than offered: if it takes 60 of 100, the next round offers
    // the other 40.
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

  std::error_code Reserve(std::uint64_t bytes) override {
    // fallocate refuses a length of zero, so nothing to reserve counts as success.
    if (bytes == 0) return {};
    while (::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) != 0) {
      if (errno == EINTR) continue;
      if (errno == EOPNOTSUPP || errno == ENOSYS) return {};
      return LastError();
    }
    return {};
  }

  std::error_code Sync() override { return ::fsync(descriptor_) == 0 ? std::error_code{} : LastError(); }

  // Offset 0 with length 0 means up to the end of the file. This neither waits nor flushes
  // metadata, so it does not replace `Sync`.
  void StartWriteback() override { ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE); }

 private:
  int descriptor_;
};

// `mode` adds O_TRUNC or O_APPEND. O_NOFOLLOW refuses a link at the last component only; links
// among the folders before it are still followed.
std::unique_ptr<UpdateFile> Open(const fs::path& file, int mode, std::error_code& error) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | mode, 0644);
  if (descriptor < 0) {
    error = LastError();
    return nullptr;
  }
  error.clear();
  return std::make_unique<LocalUpdateFile>(descriptor);
}

std::error_code SyncDescriptorOf(const fs::path& folder, int (*sync)(int)) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  // The error is taken before close, which may change errno.
  const std::error_code error = sync(descriptor) == 0 ? std::error_code{} : LastError();
  ::close(descriptor);
  return error;
}

class LocalUpdateFiles final : public UpdateFiles {
 public:
  std::unique_ptr<UpdateFile> OpenForWrite(const fs::path& file, std::error_code& error) override {
    return Open(file, O_TRUNC, error);
  }

  std::unique_ptr<UpdateFile> OpenForAppend(const fs::path& file, std::error_code& error) override {
    return Open(file, O_APPEND, error);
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

  std::error_code SyncFolder(const fs::path& folder) override { return SyncDescriptorOf(folder, ::fsync); }

  std::error_code SyncFileSystem(const fs::path& folder) override { return SyncDescriptorOf(folder, ::syncfs); }

  std::optional<std::uint64_t> FreeBytes(const fs::path& folder) override {
    struct statvfs status {};
    if (::statvfs(folder.c_str(), &status) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. Widening
    // first keeps the product from overflowing where the fields are 32 bits wide.
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
  }
};

// The folder that holds `file`; "." for a bare name.
fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

// Each step runs only while `error` is empty, so an `OpenForWrite` that returns null must set it,
// or the rename would run without a temporary. An error from the last `SyncFolder` comes when the
// new content is already in place.
template <typename Fill>
std::error_code UpdateFiles::replaceWhole(const fs::path& file, Fill fill) {
  const fs::path folder = FolderOf(file);
  if (std::error_code error = CreateFolders(folder)) return error;
  const fs::path temporary = SafeContentPath::WritingPath(file);
  std::error_code error;
  auto written = OpenForWrite(temporary, error);
  if (written) error = fill(*written);
  // Flushed before the rename; otherwise a power loss could leave the name on content that never
  // reached the device.
  if (!error && written) error = written->Sync();
  written.reset();
  if (!error) error = Rename(temporary, file);
  if (error) {
    // Its own result is dropped, so that the caller sees the first error.
    Remove(temporary);
    return error;
  }
  return SyncFolder(folder);
}

std::error_code UpdateFiles::WriteWhole(const fs::path& file, std::span<const std::byte> bytes) {
  return replaceWhole(file, [bytes](UpdateFile& written) { return written.Write(bytes); });
}

std::error_code UpdateFiles::CopyWhole(const fs::path& from, const fs::path& to) {
  // A stream need not set errno when opening fails, so a stale value must not pass for the cause;
  // ENOENT stands in when none is given.
  errno = 0;
  std::ifstream source(from, std::ios::binary);
  if (!source) return {errno != 0 ? errno : ENOENT, std::generic_category()};
  return replaceWhole(to, [&source](UpdateFile& written) {
    std::array<char, kCopyBlockSize> block;
    // The last read comes up short and ends the loop, but its bytes are still written. A source of
    // exactly 64 KiB gives one full block, then an empty one that writes nothing.
    while (source) {
      source.read(block.data(), block.size());
      const auto count = static_cast<std::size_t>(source.gcount());
      if (std::error_code error = written.Write(std::as_bytes(std::span(block.data(), count)))) return error;
    }
    // Reaching the end sets the fail bit too, so only the bad bit tells a read error.
    return source.bad() ? std::make_error_code(std::errc::io_error) : std::error_code{};
  });
}

// Nothing is flushed here: success means the system took the bytes, not that they would survive a
// power loss.
std::error_code UpdateFiles::Append(const fs::path& file, std::span<const std::byte> bytes) {
  if (std::error_code error = CreateFolders(FolderOf(file))) return error;
  std::error_code error;
  auto written = OpenForAppend(file, error);
  if (written) error = written->Write(bytes);
  return error;
}

std::error_code UpdateFiles::Move(const fs::path& from, const fs::path& to) {
  const fs::path folder = FolderOf(to);
  if (std::error_code error = CreateFolders(folder)) return error;
  // Any rename error leads to the copy, not just one across file systems. `from` is removed only
  // after the copy succeeded; if that removal fails, both files exist and the error is returned.
  if (Rename(from, to)) {
    if (std::error_code error = CopyWhole(from, to)) return error;
    return Remove(from);
  }
  return SyncFolder(folder);
}

UpdateFiles& UpdateFiles::Local() {
  static LocalUpdateFiles local;
  return local;
}

}  // namespace ashen::files
