// MessagePool: keeps maxPoolSize normal and maxBigPoolSize big idle messages, or as many as were
// lent out at once when that is more.
#include "net/message_pool.h"

#include <algorithm>
#include <mutex>

#include "base/log.h"

namespace ashen {

MessagePool::MessagePool(std::int32_t poolSize, std::int32_t poolBufferSize, std::int32_t bigPoolSize,
                         std::int32_t bigPoolBufferSize)
    : bufferSize_(poolBufferSize), bigBufferSize_(bigPoolBufferSize) {
  messageQueue_.capacity = static_cast<std::size_t>(poolSize);
  messageQueueBig_.capacity = static_cast<std::size_t>(bigPoolSize);
  // Reserved up front so that returning a message never allocates.
  messageQueue_.messages.reserve(messageQueue_.capacity);
  messageQueueBig_.messages.reserve(messageQueueBig_.capacity);
}

std::unique_ptr<Message> MessagePool::Pop(bool big) {
  Idle& idle = big ? messageQueueBig_ : messageQueue_;
  std::unique_ptr<Message> message;
  {
    std::lock_guard guard(idle.lock);
    lendOne(idle);
    if (!idle.messages.empty()) {
      message = std::move(idle.messages.back());
      idle.messages.pop_back();
    }
  }
  if (!message) return std::make_unique<Message>(big ? bigBufferSize_ : bufferSize_);
  message->Data.ResetPosition();
  return message;
}

void MessagePool::lendOne(Idle& idle) { idle.capacity = std::max(idle.capacity, ++idle.lent); }

bool MessagePool::keptBack(Idle& idle, std::unique_ptr<Message>& message) {
  if (idle.lent > 0) --idle.lent;
  if (idle.messages.size() >= idle.capacity) return false;
  idle.messages.push_back(std::move(message));
  return true;
}

void MessagePool::TakeIdle(std::vector<std::unique_ptr<Message>>& into, std::size_t count) {
  const std::size_t from = into.size();
  {
    std::lock_guard guard(messageQueue_.lock);
    for (; count > 0 && !messageQueue_.messages.empty(); --count) {
      lendOne(messageQueue_);
      into.push_back(std::move(messageQueue_.messages.back()));
      messageQueue_.messages.pop_back();
    }
  }
  if (into.size() == from) {
    into.push_back(Pop(false));
    return;
  }
  for (std::size_t i = from; i < into.size(); ++i) into[i]->Data.ResetPosition();
}

void MessagePool::PushAll(std::vector<std::unique_ptr<Message>>& messages) {
  {
    std::lock_guard guard(messageQueue_.lock);
    for (std::unique_ptr<Message>& message : messages) {
      if (message && message->Data.Size() <= bufferSize_ && messageQueue_.messages.size() < messageQueue_.capacity) {
        keptBack(messageQueue_, message);
      }
    }
  }
  // The big ones, and those that found the stack full and are dropped as Push drops them.
  for (std::unique_ptr<Message>& message : messages) Push(std::move(message));
  messages.clear();
}

void MessagePool::Push(std::unique_ptr<Message> message) {
  if (!message) return;
  const std::int32_t capacity = message->Data.Size();
  if (capacity > bigBufferSize_) {
    Log::Error("Free Big Message... size: {0}, msg: {1}", capacity, message->MsgId);
    return;
  }
  keepOrDrop(capacity <= bufferSize_ ? messageQueue_ : messageQueueBig_, std::move(message));
}

void MessagePool::keepOrDrop(Idle& idle, std::unique_ptr<Message> message) {
  {
    std::lock_guard guard(idle.lock);
    if (keptBack(idle, message)) return;
  }
  if (reportsFullQueue_ && reportsFullQueue_()) {
    Log::Error("Free Message... size: {0}, msg: {1}", message->Data.Size(), message->MsgId);
  }
}

void MessagePool::Clear() {
  for (Idle* idle : {&messageQueue_, &messageQueueBig_}) {
    std::lock_guard guard(idle->lock);
    idle->messages.clear();
  }
}

std::size_t MessagePool::IdleCount(bool big) {
  Idle& idle = big ? messageQueueBig_ : messageQueue_;
  std::lock_guard guard(idle.lock);
  return idle.messages.size();
}

}  // namespace ashen
