// NetEventQueues: the two lock-free queues through which connection events and received
// messages reach the main thread. The network manager owns one and passes it to the socket
// client as its NetEventSink.
#pragma once

#include <concurrentqueue.h>

#include <memory>
#include <optional>

#include "net/message_pool.h"
#include "net/net_event_sink.h"

namespace ashen {

class NetEventQueues final : public NetEventSink {
 public:
  explicit NetEventQueues(MessagePool& pool) : pool_(pool) {}

  void AddConnEvent(ConnEvent event) override;
  // Takes a big message when the payload is longer than the pool's big buffer size.
  void AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                std::int32_t length) override;
  // Drains both queues; the messages are freed rather than returned to the pool. An event that
  // another thread adds while the drain runs may survive it.
  void CleanNetEvents() override;

  std::optional<ConnEvent> TryDequeueConnEvent();
  std::unique_ptr<Message> TryDequeueMessage();

 private:
  MessagePool& pool_;
  moodycamel::ConcurrentQueue<ConnEvent> connEvents_;
  moodycamel::ConcurrentQueue<std::unique_ptr<Message>> events_;
};

}  // namespace ashen
