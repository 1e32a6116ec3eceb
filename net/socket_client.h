// SocketClient: the one TCP connection to the game server. It frames outgoing messages, cuts
// the incoming stream into messages and hands them, with connection events, to its sink. It
// never calls Lua. Connect, Close and the writes are called on the main thread; completions run
// on the client's own I/O thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "net/frame_splitter.h"
#include "net/net_event_sink.h"
#include "net/state_object.h"
#include "platform/socket/io_thread.h"

namespace ashen {

struct SocketClientSettings {
  // The longest frame, and the longest inflated body, a connection accepts before it is closed.
  std::int32_t maxFrameLength = 16 * 1024 * 1024;
};

class SocketClient {
 public:
  // The transform of message type 1. An empty result means the payload is sent unchanged.
  using PayloadTransform = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>;

  static constexpr std::uint8_t kPlainMessage = 0;
  static constexpr std::uint8_t kEscapedMessage = 1;
  // Message type, reqId and msgId: the part of an outgoing frame length that is not payload.
  static constexpr std::int32_t kFrameHeaderSize = 9;
  // A full receive buffer grows by as many of these steps as its unfinished frame needs, at once.
  static constexpr std::int32_t kReaderGrowth = 65536;

  explicit SocketClient(NetEventSink& sink, SocketClientSettings settings = {});
  // Closes the connection without an event and stops the I/O thread.
  ~SocketClient();

  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  void SetPayloadTransform(PayloadTransform transform) { payloadTransform_ = std::move(transform); }

  // Starts connecting and returns at once: the host name is resolved off the calling thread.
  // Ignored while an attempt is in progress.
  void ConnectServer(std::string_view host, std::int32_t port);
  void Reconnect();
  bool IsConnected() const;
  // True from the start of a connection attempt until its connect completes or fails.
  bool IsConnecting() const { return tryConnecting_; }
  // Also gives up an attempt whose host name is still resolving.
  void Close(bool dispatchEvent);
  void WriteMessage(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId,
                    std::uint8_t msgType);
  // The payload is read before the call returns; its message type is always 0. Throws
  // std::invalid_argument for a null address with a positive length.
  void WriteMessageEx(const void* pointer, std::int32_t length, std::uint32_t msgId, std::int32_t reqId);

 private:
  std::shared_ptr<StateObject> currentState() const;
  // Makes `state` current unless a Close has come since the attempt began.
  bool setCurrentStateFor(std::uint64_t closesAtStart, std::shared_ptr<StateObject> state);
  void ResolveCallback(std::uint64_t closesAtStart, const std::error_code& resolveError,
                       const std::vector<socket::Endpoint>& endpoints);
  void failConnectServer(std::string_view what, const std::string& trace);
  std::shared_ptr<StateObject> openConnection(const socket::Endpoint& endpoint, std::uint64_t closesAtStart);
  void ConnectCallback(const std::shared_ptr<StateObject>& state, const std::error_code& error);
  void ReceiveCallback(const std::weak_ptr<StateObject>& weakState, const std::error_code& error, std::size_t count);
  void onReceive(StateObject& state, std::size_t count);
  void SendCallback(const std::shared_ptr<ByteBuffer>& writer, const std::error_code& error);
  void BeginReceive(StateObject& state);
  void send(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId, std::uint8_t msgType);
  void CloseSocket(bool dispatchEvent);

  NetEventSink& sink_;
  PayloadTransform payloadTransform_;
  // Declared before the state objects: its queued completions may hold the last references to
  // them, and it must stop before anything they call into goes.
  socket::IoThread io_;
  mutable std::mutex currentLock_;
  std::shared_ptr<StateObject> current_;
  // Counts the Close calls; written on the main thread under currentLock_. An attempt that began
  // before the latest Close is given up once its host name has resolved.
  std::uint64_t closeCount_ = 0;
  std::atomic<bool> tryConnecting_{false};
  std::string serverHost_;
  std::int32_t serverPort_ = 0;
  FrameSplitter splitter_;
};

}  // namespace ashen
