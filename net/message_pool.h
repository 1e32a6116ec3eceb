// MessagePool: recycles Messages between the receive thread (Pop) and the main thread (Push).
// Normal and big messages idle in separate stacks, each behind its own lock. A stack keeps at least
// the size it was built with, and as many as were ever lent out at once, so that a main thread
// running behind the receive thread finds its messages taken back instead of made anew.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/message.h"
#include "net/spin_lock.h"

namespace ashen {

class MessagePool {
 public:
  MessagePool(std::int32_t poolSize, std::int32_t poolBufferSize, std::int32_t bigPoolSize,
              std::int32_t bigPoolBufferSize);

  // An idle message of the kind asked for, or a fresh one; its Data positions are 0.
  std::unique_ptr<Message> Pop(bool big);
  // Keeps the message by the capacity its Data has reached, or drops it.
  void Push(std::unique_ptr<Message> message);
  // Moves up to `count` idle normal messages onto `into`, or one fresh one when none is idle,
  // under a single lock; their Data positions are 0. For a thread that pops many in a row.
  void TakeIdle(std::vector<std::unique_ptr<Message>>& into, std::size_t count);
  // Push for each of `messages`, taking back the normal ones under a single lock; empties it.
  void PushAll(std::vector<std::unique_ptr<Message>>& messages);
  void Clear();

  std::int32_t BufferSize() const { return bufferSize_; }
  std::int32_t BigBufferSize() const { return bigBufferSize_; }
  std::size_t IdleCount(bool big);

  // Whether dropping a message because its queue is full is logged (test devices only).
  void SetReportsFullQueue(std::function<bool()> reportsFullQueue) { reportsFullQueue_ = std::move(reportsFullQueue); }

 private:
  struct Idle {
    SpinLock lock;
    std::vector<std::unique_ptr<Message>> messages;
    std::size_t capacity;
    // Messages popped and not yet pushed back; freed ones stay counted, which only lets the
    // stack keep more than is alive.
    std::size_t lent = 0;
  };

  void keepOrDrop(Idle& idle, std::unique_ptr<Message> message);
  // Under idle's lock: lends one more message, widening the stack to what is out at once.
  static void lendOne(Idle& idle);
  // Under idle's lock: takes the message back when there is room.
  static bool keptBack(Idle& idle, std::unique_ptr<Message>& message);

  std::int32_t bufferSize_;
  std::int32_t bigBufferSize_;
  Idle messageQueue_;
  Idle messageQueueBig_;
  std::function<bool()> reportsFullQueue_;
};

}  // namespace ashen
