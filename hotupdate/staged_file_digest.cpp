#include "hotupdate/staged_file_digest.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "platform/codec/hex.h"

namespace ashen {
namespace {

// Large enough that a hand-over costs little beside the hashing of a block, small enough that
// the workers end soon after the transfer.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kMaxBlocks = 16;
// A hot update has five transfers in flight.
constexpr std::size_t kMaxDefaultThreads = 5;

}  // namespace

DigestWorkers::DigestWorkers(std::size_t maxThreads) : maxThreads_(std::max<std::size_t>(maxThreads, 1)) {}

DigestWorkers::~DigestWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queuedOrStopping_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::size_t DigestWorkers::DefaultThreads() {
  const std::size_t cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, kMaxDefaultThreads);
}

void DigestWorkers::schedule(StagedFileDigest& digest) {
  std::lock_guard lock(mutex_);
  queue_.push_back(&digest);
  if (queue_.size() > waiting_ && threads_.size() < maxThreads_) {
    threads_.emplace_back([this] { run(); });
    // Named for profiles and debuggers, beside the web I/O thread it relieves.
    pthread_setname_np(threads_.back().native_handle(), "staged-md5");
  } else {
    queuedOrStopping_.notify_one();
  }
}

bool DigestWorkers::withdraw(StagedFileDigest& digest) {
  std::lock_guard lock(mutex_);
  const auto queued = std::find(queue_.begin(), queue_.end(), &digest);
  if (queued == queue_.end()) return false;
  queue_.erase(queued);
  return true;
}

void DigestWorkers::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++waiting_;
    queuedOrStopping_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --waiting_;
    if (queue_.empty()) return;
    StagedFileDigest* digest = queue_.front();
    queue_.pop_front();
    lock.unlock();
    digest->hashQueued();
    lock.lock();
  }
}

StagedFileDigest::StagedFileDigest(std::shared_ptr<DigestWorkers> workers) : workers_(std::move(workers)) {}

StagedFileDigest::~StagedFileDigest() { Cancel(); }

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
  if (!full_.empty()) scheduleLocked();
}

void StagedFileDigest::Cancel() {
  std::unique_lock lock(mutex_);
  if (stage_ == Stage::Hashed || stage_ == Stage::Cancelled) return;
  stage_ = Stage::Cancelled;
  full_.clear();
  current_ = {};
  spareOrEnd_.notify_all();
  reclaimLocked(lock);
}

std::string StagedFileDigest::md5() {
  std::unique_lock lock(mutex_);
  if (stage_ == Stage::Finishing) {
    // A worker in the middle of a block goes on to its end; the blocks after it are hashed
    // here rather than waiting for a worker to be scheduled, which on a busy machine takes
    // longer.
    stage_ = Stage::TakenOver;
    reclaimLocked(lock);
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
  scheduleLocked();
}

void StagedFileDigest::scheduleLocked() {
  if (scheduled_) return;
  scheduled_ = true;
  workers_->schedule(*this);
}

void StagedFileDigest::reclaimLocked(std::unique_lock<std::mutex>& lock) {
  if (scheduled_ && workers_->withdraw(*this)) scheduled_ = false;
  released_.wait(lock, [this] { return !scheduled_; });
}

void StagedFileDigest::hashQueued() {
  std::unique_lock lock(mutex_);
  while (!full_.empty() && (stage_ == Stage::Feeding || stage_ == Stage::Finishing)) {
    Block block = std::move(full_.front());
    full_.pop_front();
    lock.unlock();
    hash(block);
    block.clear();
    lock.lock();
    spare_.push_back(std::move(block));
    spareOrEnd_.notify_one();
  }
  scheduled_ = false;
  released_.notify_all();
}

void StagedFileDigest::hash(const Block& block) {
  digest_.Update(codec::ByteView(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()));
}

}  // namespace ashen
