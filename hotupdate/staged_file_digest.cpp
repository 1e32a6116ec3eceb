#include "hotupdate/staged_file_digest.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "platform/codec/hex.h"

namespace ashen {
namespace {

// Large enough that a hand-over costs little beside the hashing of a block, small enough that
// the worker ends soon after the transfer.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kMaxBlocks = 16;

}  // namespace

StagedFileDigest::StagedFileDigest() : worker_([this] { run(); }) {
  // Named for profiles and debuggers, beside the web I/O thread it relieves.
  pthread_setname_np(worker_.native_handle(), "staged-md5");
}

StagedFileDigest::~StagedFileDigest() {
  Cancel();
  worker_.join();
}

void StagedFileDigest::Feed(std::span<const std::byte> piece) {
  while (!piece.empty()) {
    if (current_.capacity() == 0) current_ = takeSpare();
    const std::size_t count = std::min(piece.size(), kBlockBytes - current_.size());
    current_.insert(current_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
    piece = piece.subspan(count);
    if (current_.size() == kBlockBytes) handOver(std::exchange(current_, {}));
  }
}

void StagedFileDigest::Finish() {
  std::lock_guard lock(mutex_);
  if (stage_ != Stage::Feeding) return;
  if (!current_.empty()) full_.push_back(std::exchange(current_, {}));
  stage_ = Stage::Finishing;
  workOrEnd_.notify_one();
}

void StagedFileDigest::Cancel() {
  std::lock_guard lock(mutex_);
  if (stage_ == Stage::Hashed || stage_ == Stage::Cancelled) return;
  stage_ = Stage::Cancelled;
  full_.clear();
  current_ = {};
  workOrEnd_.notify_one();
  spareOrEnd_.notify_one();
}

std::string StagedFileDigest::md5() {
  std::unique_lock lock(mutex_);
  // A worker in the middle of a block goes on to the end. One that has yet to be scheduled is
  // not waited for: on a busy machine that takes longer than hashing the rest here.
  blockDone_.wait(lock, [this] { return !hashing_; });
  if (stage_ == Stage::Finishing) {
    stage_ = Stage::TakenOver;
    const std::deque<Block> rest = std::exchange(full_, {});
    lock.unlock();
    for (const Block& block : rest) hash(block);
    std::string md5 = codec::ToHex(digest_.Finish());
    lock.lock();
    md5_ = std::move(md5);
    stage_ = Stage::Hashed;
  }
  return md5_;
}

StagedFileDigest::Block StagedFileDigest::takeSpare() {
  {
    std::unique_lock lock(mutex_);
    spareOrEnd_.wait(lock, [this] { return !spare_.empty() || blocks_ < kMaxBlocks || stage_ == Stage::Cancelled; });
    if (!spare_.empty()) {
      Block block = std::move(spare_.back());
      spare_.pop_back();
      return block;
    }
    ++blocks_;
  }
  Block block;
  block.reserve(kBlockBytes);
  return block;
}

void StagedFileDigest::handOver(Block block) {
  std::lock_guard lock(mutex_);
  if (stage_ != Stage::Feeding) return;
  full_.push_back(std::move(block));
  workOrEnd_.notify_one();
}

void StagedFileDigest::run() {
  std::unique_lock lock(mutex_);
  while (hashNext(lock)) {
  }
}

// Hashes one block, or settles the digest once the last one is done; false when the worker is
// through.
bool StagedFileDigest::hashNext(std::unique_lock<std::mutex>& lock) {
  workOrEnd_.wait(lock, [this] { return !full_.empty() || stage_ != Stage::Feeding; });
  if (stage_ != Stage::Feeding && stage_ != Stage::Finishing) return false;
  if (full_.empty()) {
    md5_ = codec::ToHex(digest_.Finish());
    stage_ = Stage::Hashed;
    return false;
  }
  Block block = std::move(full_.front());
  full_.pop_front();
  hashing_ = true;
  lock.unlock();
  hash(block);
  block.clear();
  lock.lock();
  hashing_ = false;
  spare_.push_back(std::move(block));
  spareOrEnd_.notify_one();
  blockDone_.notify_all();
  return true;
}

void StagedFileDigest::hash(const Block& block) {
  digest_.Update(codec::ByteView(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()));
}

}  // namespace ashen
