// The MD5 of a body on its way into a staging file, taken by a few hashing workers while the
// web I/O thread writes the file: the I/O thread copies each piece into a block and hands the
// full blocks over, so the bodies in flight are hashed on as many cores, the one I/O thread
// keeps to the transfers, and the file is never read back. What no worker has begun when the
// digest is asked for is hashed by the asker. Used only by StagedFileHandler.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/digest.h"

namespace ashen {

class StagedFileDigest;

// The hashing threads that the transfers of one update share. A body is hashed by one worker
// at a time, its blocks in order; threads start as bodies wait for them, up to `maxThreads`,
// and end with this object.
class DigestWorkers {
 public:
  explicit DigestWorkers(std::size_t maxThreads = DefaultThreads());
  DigestWorkers(const DigestWorkers&) = delete;
  DigestWorkers& operator=(const DigestWorkers&) = delete;
  ~DigestWorkers();

  // One fewer than the cores, so that the I/O and main threads keep theirs; at most the
  // transfers a hot update has in flight.
  static std::size_t DefaultThreads();

 private:
  friend class StagedFileDigest;

  // Queues `digest` until a worker takes it; a digest is queued at most once at a time.
  void schedule(StagedFileDigest& digest);
  // Takes `digest` back off the queue; false when a worker has it already.
  bool withdraw(StagedFileDigest& digest);
  void run();

  const std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable queuedOrStopping_;
  std::deque<StagedFileDigest*> queue_;
  std::size_t waiting_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class StagedFileDigest {
 public:
  explicit StagedFileDigest(std::shared_ptr<DigestWorkers> workers);
  StagedFileDigest(const StagedFileDigest&) = delete;
  StagedFileDigest& operator=(const StagedFileDigest&) = delete;
  ~StagedFileDigest();

  // Hands a copy of `piece` to the workers. Waits only while they are a whole backlog of blocks
  // behind, which bounds the memory of a fast transfer.
  void Feed(std::span<const std::byte> piece);
  // No more pieces.
  void Finish();
  // The body was dropped: its blocks are not hashed.
  void Cancel();

  // The MD5 text of everything fed, after Finish; empty after Cancel. Hashes the blocks no
  // worker has begun. Called only after one of them.
  std::string md5();

 private:
  friend class DigestWorkers;
  using Block = std::vector<std::byte>;
  enum class Stage { Feeding, Finishing, TakenOver, Hashed, Cancelled };

  Block takeSpare();
  void handOver(Block block);
  // Lets the workers have this digest's blocks, unless they have it already.
  void scheduleLocked();
  // Returns once no worker has this digest.
  void reclaimLocked(std::unique_lock<std::mutex>& lock);
  // A worker's turn: hashes the queued blocks in order until none is left or the blocks are
  // taken back.
  void hashQueued();
  void hash(const Block& block);

  std::shared_ptr<DigestWorkers> workers_;
  std::mutex mutex_;
  std::condition_variable spareOrEnd_;
  std::condition_variable released_;
  std::deque<Block> full_;
  std::vector<Block> spare_;
  std::size_t blocks_ = 0;
  Stage stage_ = Stage::Feeding;
  // Queued with the workers or in a worker's hands.
  bool scheduled_ = false;
  std::string md5_;
  // The block being filled: the feeding thread's alone.
  Block current_;
  // The scheduled worker's alone, or md5()'s once it has taken the blocks back.
  codec::Digest digest_{codec::DigestKind::Md5};
};

}  // namespace ashen
