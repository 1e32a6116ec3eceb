// NetEventQueues: copy into a pooled message, then hand over without a lock.
#include "net/net_event_queues.h"

#include <iterator>
#include <stdexcept>

namespace ashen {

void NetEventQueues::AddConnEvent(ConnEvent event) { connEvents_.enqueue(event); }

std::unique_ptr<Message> NetEventQueues::popMessage(bool big, bool fromReceiveThread) {
  if (big || !fromReceiveThread) return pool_.Pop(big);
  if (spare_.empty()) pool_.TakeIdle(spare_, kBatch);
  std::unique_ptr<Message> message = std::move(spare_.back());
  spare_.pop_back();
  return message;
}

std::unique_ptr<Message> NetEventQueues::copyToMessage(bool fromReceiveThread, std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId,
                                                      const ByteBuffer& buffer, std::int32_t length) {
  const std::int64_t from = buffer.ReadPosition();
  if (length < 0 || from < 0 || from + length > buffer.Size()) {
    throw std::out_of_range("message payload lies outside its buffer");
  }
  std::unique_ptr<Message> message = popMessage(length > pool_.BigBufferSize(), fromReceiveThread);
  message->PacketId = packetId;
  message->MsgId = msgId;
  message->ReqId = reqId;
  message->Data.Write(buffer.Buffer() + from, length);
  return message;
}

void NetEventQueues::AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId,
                              const ByteBuffer& buffer, std::int32_t length) {
  received_.push_back(copyToMessage(true, packetId, msgId, reqId, buffer, length));
}

void NetEventQueues::EndReceive() {
  if (received_.empty()) return;
  events_.enqueue_bulk(eventProducer_, std::make_move_iterator(received_.begin()), received_.size());
  received_.clear();
}

void NetEventQueues::AddEventFromAnyThread(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId,
                                           const ByteBuffer& buffer, std::int32_t length) {
  events_.enqueue(copyToMessage(false, packetId, msgId, reqId, buffer, length));
}

void NetEventQueues::CleanNetEvents() {
  ConnEvent event{};
  while (connEvents_.try_dequeue(event)) {
  }
  std::unique_ptr<Message> message;
  while (events_.try_dequeue(eventConsumer_, message)) {
  }
  for (; takenAt_ < takenEnd_; ++takenAt_) taken_[takenAt_].reset();
}

std::optional<ConnEvent> NetEventQueues::TryDequeueConnEvent() {
  ConnEvent event{};
  if (connEvents_.try_dequeue(event)) return event;
  return std::nullopt;
}

std::unique_ptr<Message> NetEventQueues::TryDequeueMessage() {
  if (takenAt_ == takenEnd_) {
    takenAt_ = 0;
    takenEnd_ = events_.try_dequeue_bulk(eventConsumer_, taken_.begin(), kBatch);
    if (takenEnd_ == 0) return nullptr;
  }
  return std::move(taken_[takenAt_++]);
}

}  // namespace ashen
