// Positional reads (pread), so one open file serves any number of interleaved object reads.
#include "platform/bundle/file_byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ashen::bundle {

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::filesystem::path& path, std::uint64_t offset,
                                                     std::string& error) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "not a regular file";
    ::close(descriptor);
    return nullptr;
  }
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  if (offset > fileSize) {
    error = "offset " + std::to_string(offset) + " lies beyond the file's " + std::to_string(fileSize) + " bytes";
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<FileByteSource>(new FileByteSource(descriptor, path, offset, fileSize - offset));
}

FileByteSource::FileByteSource(int descriptor, std::filesystem::path path, std::uint64_t offset, std::uint64_t size)
    : descriptor_(descriptor), path_(std::move(path)), offset_(offset), size_(size) {}

FileByteSource::~FileByteSource() { ::close(descriptor_); }

bool FileByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > size_ || out.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t count = ::pread(descriptor_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset_ + offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;  // an error, or the file shrank since it was opened
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::string FileByteSource::Describe(const std::filesystem::path& path, std::uint64_t offset) {
  return path.string() + " at offset " + std::to_string(offset);
}

}  // namespace ashen::bundle
