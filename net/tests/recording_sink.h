// RecordingSink: a NetEventSink that keeps copies of what it is given, for the splitter tests.
#pragma once

#include <cstdint>
#include <vector>

#include "net/net_event_sink.h"

namespace ashen::testing {

struct Delivered {
  std::int32_t packetId;
  std::uint32_t msgId;
  std::int32_t reqId;
  std::vector<std::uint8_t> payload;
  bool operator==(const Delivered&) const = default;
};

class RecordingSink final : public NetEventSink {
 public:
  void AddConnEvent(ConnEvent event) override { connEvents.push_back(event); }
  void AddEvent(std::int32_t packetId, std::uint32_t msgId, std::int32_t reqId, const ByteBuffer& buffer,
                std::int32_t length) override {
    const std::uint8_t* from = buffer.Buffer() + buffer.ReadPosition();
    messages.push_back({packetId, msgId, reqId, std::vector<std::uint8_t>(from, from + length)});
  }
  void CleanNetEvents() override {
    connEvents.clear();
    messages.clear();
  }

  std::vector<ConnEvent> connEvents;
  std::vector<Delivered> messages;
};

}  // namespace ashen::testing
