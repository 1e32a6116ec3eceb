// NetEventSink: where the socket client hands what it produces. The network manager implements
// it over its two concurrent queues (NetEventQueues is that implementation).
#pragma once

#include <cstdint>

#include "net/byte_buffer.h"
#include "net/conn_event.h"

namespace ashen {

class NetEventSink {
 public:
  virtual ~NetEventSink() = default;

  // Queues a connection event. Called from any thread.
  virtual void AddConnEvent(ConnEvent event) = 0;
  // Copies `length` bytes from buffer's read position into a pooled Message and queues it.
  // Called from the receive thread; the bytes lie inside buffer's storage.
  virtual void AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                        std::int32_t length) = 0;
  // Ends the messages of one receive: a sink that batches its hand-over passes them on now.
  // Called from the receive thread after each receive, also when its splitting failed.
  virtual void EndReceive() {}
  // Discards everything queued. Called on the main thread when a connection attempt starts.
  virtual void CleanNetEvents() = 0;

 protected:
  NetEventSink() = default;
  NetEventSink(const NetEventSink&) = default;
  NetEventSink& operator=(const NetEventSink&) = default;
};

}  // namespace ashen
