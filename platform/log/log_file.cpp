// The open log file: one descriptor, reopened only when the wanted path changes or its file is gone.
#include "platform/log/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ashen::log {

LogFile::~LogFile() { Close(); }

bool LogFile::AppendTo(const std::filesystem::path& path, std::string_view entry) {
  if (!isOpenAt(path) && !open(path)) return false;
  const char* next = entry.data();
  std::size_t left = entry.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : EIO;
      Close();
      errno = error;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

void LogFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

// A file deleted while open (its folder cleared by hand) would swallow every later line, so one
// without a name is let go and made again, as if the folder had never been touched.
bool LogFile::isOpenAt(const std::filesystem::path& path) const {
  struct stat status {};
  return fd_ >= 0 && path_ == path && ::fstat(fd_, &status) == 0 && status.st_nlink > 0;
}

bool LogFile::open(const std::filesystem::path& path) {
  Close();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

}  // namespace ashen::log
