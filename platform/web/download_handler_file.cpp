#include "platform/web/download_handler_file.h"

#include <system_error>
#include <utility>

namespace ashen::web {
namespace {

// Large enough that a fast loopback transfer costs few write calls; small against any body.
constexpr std::size_t kFileBufferBytes = 256 * 1024;

}  // namespace

DownloadHandlerFile::DownloadHandlerFile(std::filesystem::path path)
    : path_(std::move(path)), partPath_(path_.string() + ".download") {}

DownloadHandlerFile::~DownloadHandlerFile() {
  if (file_ != nullptr) {
    Discard();
  }
}

bool DownloadHandlerFile::OpenPartFile() {
  if (file_ != nullptr) {
    return true;
  }
  std::error_code ignored;
  if (path_.has_parent_path()) {
    std::filesystem::create_directories(path_.parent_path(), ignored);
  }
  file_ = std::fopen(partPath_.c_str(), "wb");
  if (file_ == nullptr) {
    return false;
  }
  fileBuffer_ = std::make_unique<char[]>(kFileBufferBytes);
  std::setvbuf(file_, fileBuffer_.get(), _IOFBF, kFileBufferBytes);
  return true;
}

bool DownloadHandlerFile::ClosePartFile() {
  if (file_ == nullptr) {
    return true;
  }
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  fileBuffer_.reset();
  return written && closed;
}

bool DownloadHandlerFile::ReceiveData(std::span<const std::byte> piece) {
  if (!OpenPartFile()) {
    return false;
  }
  return std::fwrite(piece.data(), 1, piece.size(), file_) == piece.size();
}

bool DownloadHandlerFile::Complete(bool accepted) {
  if (!accepted) {
    Discard();
    return true;
  }
  // An empty body still makes an (empty) file.
  if (!OpenPartFile() || !ClosePartFile()) {
    Discard();
    return false;
  }
  std::error_code error;
  std::filesystem::rename(partPath_, path_, error);
  if (error) {
    Discard();
    return false;
  }
  completed_ = true;
  return true;
}

void DownloadHandlerFile::Discard() {
  ClosePartFile();
  std::error_code ignored;
  std::filesystem::remove(partPath_, ignored);
  if (completed_) {
    std::filesystem::remove(path_, ignored);
    completed_ = false;
  }
}

}  // namespace ashen::web
