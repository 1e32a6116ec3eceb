// Fuzz target: an arbitrary server byte stream, cut into receives at arbitrary points, through
// the frame and message splitters exactly as the socket client drives them. Input layout: one
// byte giving the number of cuts (low 4 bits), two bytes per cut giving the receive size, then
// the stream. The receive buffer may grow only as far as the frame limit allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "base/fuzz/quiet_log.h"
#include "net/byte_buffer.h"
#include "net/frame_splitter.h"
#include "net/net_event_sink.h"

namespace {

constexpr std::int32_t kMaxFrameLength = 1 << 20;
constexpr std::int32_t kReaderSize = 4096;
constexpr std::int32_t kReaderGrowth = 65536;
// A full buffer grows only while it holds one unfinished frame, which is bounded by the limit.
constexpr std::int64_t kLargestReader = kReaderSize + kMaxFrameLength + 4 + kReaderGrowth;

// Reads every payload byte, so a payload reaching outside its frame trips ASan.
class TouchingSink final : public ashen::NetEventSink {
 public:
  void AddConnEvent(ashen::ConnEvent) override {}
  void AddEvent(std::int32_t, std::uint32_t, std::int32_t, const ashen::ByteBuffer& buffer,
                std::int32_t length) override {
    if (length < 0 || buffer.ReadPosition() < 0 || buffer.ReadPosition() + length > buffer.Size()) std::abort();
    const std::uint8_t* payload = buffer.Buffer() + buffer.ReadPosition();
    for (std::int32_t i = 0; i < length; ++i) checksum_ += payload[i];
  }
  void CleanNetEvents() override {}

 private:
  std::uint64_t checksum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t cutCount = data[0] & 0x0Fu;
  std::size_t at = 1;
  std::size_t receiveSizes[16];
  for (std::size_t i = 0; i < cutCount; ++i) {
    receiveSizes[i] = at + 2 <= size ? (std::size_t{data[at]} << 8 | data[at + 1]) + 1 : 1;
    at += 2;
  }
  if (at > size) return 0;

  static ashen::FrameSplitter splitter(kMaxFrameLength);  // reused, as the client reuses its own
  ashen::ByteBuffer reader(kReaderSize, false);
  TouchingSink sink;
  std::size_t receive = 0;
  try {
    while (at < size) {
      // Like a receive: no more than the free tail, no more than this cut allows.
      const std::size_t free = static_cast<std::size_t>(reader.Size() - reader.WritePosition());
      std::size_t count = receive < cutCount ? receiveSizes[receive++] : size - at;
      count = std::min({count, free, size - at});
      reader.Write(data + at, static_cast<std::int32_t>(count));
      at += count;
      splitter.OnReceive(reader, sink);
      reader.ResetIndex();
      if (reader.Size() == reader.Count()) reader.FastExpandBuffer(splitter.GrowthToHoldFrame(reader, kReaderGrowth));
      if (reader.Size() > kLargestReader) std::abort();
    }
  } catch (const std::runtime_error&) {
    // A refused stream: the connection would close here. Bounds errors are not caught.
  }
  return 0;
}
