// The MD5 of a body on its way into a staging file, taken on a worker thread of its own while
// the web I/O thread writes the file: the I/O thread copies each piece into a block and hands
// the full blocks over, so the bodies in flight are hashed on as many cores, the one I/O thread
// keeps to the transfers, and the file is never read back. What the worker has not begun when
// the digest is asked for is hashed by the asker. Used only by StagedFileHandler.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/digest.h"

namespace ashen {

class StagedFileDigest {
 public:
  StagedFileDigest();
  StagedFileDigest(const StagedFileDigest&) = delete;
  StagedFileDigest& operator=(const StagedFileDigest&) = delete;
  ~StagedFileDigest();

  // Hands a copy of `piece` to the worker. Waits only while the worker is a whole backlog of
  // blocks behind, which bounds the memory of a fast transfer.
  void Feed(std::span<const std::byte> piece);
  // No more pieces: the worker hashes what is left and settles the digest.
  void Finish();
  // The body was dropped: the worker stops without a digest.
  void Cancel();

  // The MD5 text of everything fed, after Finish; empty after Cancel. Hashes what the worker has
  // not begun. Called only after one of them.
  std::string md5();

 private:
  using Block = std::vector<std::byte>;
  enum class Stage { Feeding, Finishing, TakenOver, Hashed, Cancelled };

  Block takeSpare();
  void handOver(Block block);
  void run();
  bool hashNext(std::unique_lock<std::mutex>& lock);
  void hash(const Block& block);

  std::mutex mutex_;
  std::condition_variable workOrEnd_;
  std::condition_variable spareOrEnd_;
  std::condition_variable blockDone_;
  std::deque<Block> full_;
  std::vector<Block> spare_;
  std::size_t blocks_ = 0;
  Stage stage_ = Stage::Feeding;
  bool hashing_ = false;
  std::string md5_;
  // The block being filled: the feeding thread's alone.
  Block current_;
  // The worker's alone, or md5()'s once it has taken the rest over.
  codec::Digest digest_{codec::DigestKind::Md5};
  // Last, so that it starts once the rest is built.
  std::thread worker_;
};

}  // namespace ashen
