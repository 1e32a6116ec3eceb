#include "hotupdate/staged_file_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codec/hex.h"

namespace ashen {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

StagedFileDigest::StagedFileDigest(std::filesystem::path staging)
    : staging_(std::move(staging)), buffer_(std::make_unique<std::uint8_t[]>(kBufferBytes)) {}

StagedFileDigest::~StagedFileDigest() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void StagedFileDigest::Feed() { read(); }

std::string StagedFileDigest::Finish() {
  if (!read() || descriptor_ < 0) return {};
  return codec::ToHex(digest_.Finish());
}

bool StagedFileDigest::read() {
  if (failed_) return false;
  if (descriptor_ < 0) {
    descriptor_ = ::open(staging_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Not written yet.
    if (descriptor_ < 0) return true;
  }
  while (true) {
    const ssize_t count = ::read(descriptor_, buffer_.get(), kBufferBytes);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    digest_.Update(codec::ByteView(buffer_.get(), static_cast<std::size_t>(count)));
  }
}

}  // namespace ashen
