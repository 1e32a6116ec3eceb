// NetEventQueues: the two lock-free queues through which connection events and received
// messages reach the main thread. The network manager owns one and passes it to the socket
// client as its NetEventSink. Messages cross in batches: all that one receive cut go over in one
// queue operation, and the main thread takes up to a batch at a time.
#pragma once

// GCC's optimiser reports null producer pointers inside the queue's producer rotation that its
// list invariants rule out; silenced for the queue's header only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <concurrentqueue.h>
#pragma GCC diagnostic pop

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "net/message_pool.h"
#include "net/net_event_sink.h"

namespace ashen {

class NetEventQueues final : public NetEventSink {
 public:
  explicit NetEventQueues(MessagePool& pool) : pool_(pool) {}

  void AddConnEvent(ConnEvent event) override;
  // Takes a big message when the payload is longer than the pool's big buffer size, and holds it
  // until EndReceive. Called by one thread at a time (the receive thread), which lets it keep the
  // queue's producer token.
  void AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                std::int32_t length) override;
  void EndReceive() override;
  // The same for any other thread (Lua on the main thread, tests); it shares no producer token
  // with the receive thread.
  void AddEventFromAnyThread(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                             std::int32_t length);
  // Drains both queues and the batch taken off for delivery; the messages are freed rather than returned to the pool. An event that
  // another thread adds while the drain runs may survive it.
  void CleanNetEvents() override;

  // The consuming side, for the main thread only.
  std::optional<ConnEvent> TryDequeueConnEvent();
  std::unique_ptr<Message> TryDequeueMessage();

 private:
  // From spare_ for the receive thread, straight from the pool for any other.
  std::unique_ptr<Message> popMessage(bool big, bool fromReceiveThread);
  std::unique_ptr<Message> copyToMessage(bool fromReceiveThread, std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId,
                                         const ByteBuffer& buffer, std::int32_t length);

  static constexpr std::size_t kBatch = 64;

  MessagePool& pool_;
  // The receive thread's messages of the current receive, and the idle ones it took from the
  // pool in bulk for the next.
  std::vector<std::unique_ptr<Message>> received_;
  std::vector<std::unique_ptr<Message>> spare_;
  // The main thread's batch taken off the queue, delivered from taken_ up to takenEnd_.
  std::array<std::unique_ptr<Message>, kBatch> taken_;
  std::size_t takenAt_ = 0;
  std::size_t takenEnd_ = 0;
  moodycamel::ConcurrentQueue<ConnEvent> connEvents_;
  moodycamel::ConcurrentQueue<std::unique_ptr<Message>> events_;
  moodycamel::ProducerToken eventProducer_{events_};
  moodycamel::ConsumerToken eventConsumer_{events_};
};

}  // namespace ashen
