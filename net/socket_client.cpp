// SocketClient: connect, receive, send and close, with every failure ending in CloseSocket.
#include "net/socket_client.h"

#include <chrono>
#include <limits>
#include <source_location>
#include <stdexcept>

#include "base/log.h"

namespace ashen {
namespace {

constexpr std::chrono::milliseconds kSendTimeout{4000};
constexpr std::chrono::milliseconds kReceiveTimeout{4000};

// Where a failure was caught stands in for the trace the log line names.
std::string traceOf(std::source_location where = std::source_location::current()) {
  return Format("{0}:{1} {2}", where.file_name(), where.line(), where.function_name());
}

std::uint16_t checkedPort(std::int32_t port) {
  if (port < 0 || port > std::numeric_limits<std::uint16_t>::max()) {
    throw std::invalid_argument(Format("port {0} is out of range", port));
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace

SocketClient::SocketClient(NetEventSink& sink, SocketClientSettings settings)
    : sink_(sink), splitter_(settings.maxFrameLength) {}

SocketClient::~SocketClient() {
  Close(false);
  io_.Stop();
}

std::shared_ptr<StateObject> SocketClient::currentState() const {
  std::lock_guard guard(currentLock_);
  return current_;
}

bool SocketClient::setCurrentStateFor(std::uint64_t closesAtStart, std::shared_ptr<StateObject> state) {
  std::lock_guard guard(currentLock_);
  if (closesAtStart != closeCount_) return false;
  current_ = std::move(state);
  return true;
}

void SocketClient::Close(bool dispatchEvent) {
  {
    std::lock_guard guard(currentLock_);
    ++closeCount_;
  }
  CloseSocket(dispatchEvent);
}

void SocketClient::ConnectServer(std::string_view host, std::int32_t port) {
  Log::Info("ConnectServer host: {0}, port: {1}", host, port);
  if (tryConnecting_) return;
  tryConnecting_ = true;
  serverHost_ = std::string(host);
  serverPort_ = port;
  sink_.CleanNetEvents();
  try {
    // Only this thread writes the count, so reading it needs no lock.
    const std::uint64_t closesAtStart = closeCount_;
    socket::AsyncResolve(io_, host, checkedPort(port),
                         [this, closesAtStart](const std::error_code& error, std::vector<socket::Endpoint> endpoints) {
                           ResolveCallback(closesAtStart, error, endpoints);
                         });
  } catch (const std::exception& failure) {
    failConnectServer(failure.what(), traceOf());
  }
}

// The rest of an attempt, on the I/O thread once its host name has resolved; given up when Close
// came in between.
void SocketClient::ResolveCallback(std::uint64_t closesAtStart, const std::error_code& resolveError,
                                   const std::vector<socket::Endpoint>& endpoints) {
  try {
    if (resolveError) throw std::system_error(resolveError, "resolve");
    const socket::Endpoint& first = endpoints.front();
    if (currentState()) CloseSocket(false);
    const std::shared_ptr<StateObject> state = openConnection(first, closesAtStart);
    if (!state) {
      tryConnecting_ = false;
      return;
    }
    state->WorkSocket().AsyncConnect(first,
                                     [this, state](const std::error_code& error) { ConnectCallback(state, error); });
  } catch (const std::exception& failure) {
    failConnectServer(failure.what(), traceOf());
  }
}

// A failure before the connect starts ends the attempt without an event. The attempt is over only
// once its socket is closed: a next attempt may start the moment the flag drops, and must not
// have its fresh socket closed by this one.
void SocketClient::failConnectServer(std::string_view what, const std::string& trace) {
  Log::Warning("ConnectServer Err: {0}, StackTrace: {1}", what, trace);
  CloseSocket(false);
  tryConnecting_ = false;
}

// A fresh state object, made current, whose socket follows the family of `endpoint`; none when
// the attempt was closed while its name resolved.
std::shared_ptr<StateObject> SocketClient::openConnection(const socket::Endpoint& endpoint,
                                                          std::uint64_t closesAtStart) {
  auto tcp = std::make_unique<socket::TcpSocket>(io_, endpoint.family);
  tcp->SetSendTimeout(kSendTimeout);
  tcp->SetReceiveTimeout(kReceiveTimeout);
  tcp->SetNoDelay(true);
  auto state = std::make_shared<StateObject>(std::move(tcp));
  if (!setCurrentStateFor(closesAtStart, state)) return nullptr;
  state->Reader().ResetPosition();
  state->WorkSocket().SetLinger(true, 0);
  state->WorkSocket().SetReceiveHandler(
      [this, weakState = std::weak_ptr<StateObject>(state)](const std::error_code& error, std::size_t count) {
        ReceiveCallback(weakState, error, count);
      });
  return state;
}

void SocketClient::ConnectCallback(const std::shared_ptr<StateObject>& state, const std::error_code& error) {
  tryConnecting_ = false;
  if (state->IsClosed()) return;
  if (error) {
    Log::Warning("ConnectCallback Err: {0}, StackTrace: {1}", error.message(), traceOf());
    CloseSocket(true);
    return;
  }
  BeginReceive(*state);
  sink_.AddConnEvent(ConnEvent::Connected);
}

void SocketClient::BeginReceive(StateObject& state) {
  ByteBuffer& reader = state.Reader();
  state.WorkSocket().AsyncReceive(std::span<std::uint8_t>(reader.Buffer() + reader.WritePosition(),
                                                          static_cast<std::size_t>(reader.Size() - reader.WritePosition())));
}

void SocketClient::ReceiveCallback(const std::weak_ptr<StateObject>& weakState, const std::error_code& error,
                                   std::size_t count) {
  const std::shared_ptr<StateObject> state = weakState.lock();
  if (!state || state->IsClosed() || tryConnecting_) return;
  if (!error && count == 0) {
    Log::Error("ReceiveCallback failed, bytesRead = 0");
    CloseSocket(true);
    return;
  }
  try {
    if (error) throw std::system_error(error);
    onReceive(*state, count);
  } catch (const std::exception& failure) {
    // The messages cut before the failure are delivered, ahead of the Disconnected it causes.
    sink_.EndReceive();
    Log::Error("ReceiveCallback Err: {0}, StackTrace: {1}", failure.what(), traceOf());
    CloseSocket(true);
  }
}

void SocketClient::onReceive(StateObject& state, std::size_t count) {
  ByteBuffer& reader = state.Reader();
  reader.MoveWritePosition(static_cast<std::int32_t>(count));
  splitter_.OnReceive(reader, sink_);
  sink_.EndReceive();
  reader.ResetIndex();
  if (reader.Size() == reader.Count()) {
    reader.FastExpandBuffer(splitter_.GrowthToHoldFrame(reader, kReaderGrowth));
    Log::Error("ReaderSize not enough,FastExpandBuffer");
  }
  BeginReceive(state);
}

bool SocketClient::IsConnected() const {
  const std::shared_ptr<StateObject> state = currentState();
  return state && state->WorkSocket().IsConnected();
}

void SocketClient::WriteMessage(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId,
                                std::uint8_t msgType) {
  if (msgType == kEscapedMessage && payloadTransform_) {
    const std::vector<std::uint8_t> escaped = payloadTransform_(payload);
    if (!escaped.empty()) {
      send(escaped, msgId, reqId, msgType);
      return;
    }
  }
  send(payload, msgId, reqId, msgType);
}

void SocketClient::WriteMessageEx(const void* pointer, std::int32_t length, std::uint32_t msgId, std::int32_t reqId) {
  if (pointer == nullptr && length > 0) throw std::invalid_argument("a message payload from a null address");
  const auto size = static_cast<std::size_t>(length > 0 ? length : 0);
  send(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(pointer), size), msgId, reqId, kPlainMessage);
}

void SocketClient::send(std::span<const std::uint8_t> payload, std::uint32_t msgId, std::int32_t reqId,
                        std::uint8_t msgType) {
  const std::shared_ptr<StateObject> state = currentState();
  if (!state || !state->WorkSocket().IsConnected()) {
    Log::Warning("WriteMessage failed, workSocket is disconnected!");
    CloseSocket(true);
    return;
  }
  try {
    if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - kFrameHeaderSize)) {
      throw std::length_error(Format("payload of {0} bytes does not fit a frame", payload.size()));
    }
    const std::shared_ptr<ByteBuffer> writer = state->PopWriter();
    writer->WriteInt(static_cast<std::int32_t>(payload.size()) + kFrameHeaderSize);
    writer->WriteByte(msgType);
    writer->WriteInt(reqId);
    writer->WriteUInt(msgId);
    writer->Write(payload);
    state->WorkSocket().AsyncSend(
        std::span<const std::uint8_t>(writer->Buffer(), static_cast<std::size_t>(writer->Count())),
        [this, writer](const std::error_code& error, std::size_t) { SendCallback(writer, error); });
  } catch (const std::exception& failure) {
    Log::Warning("WriteMessage Err: {0}, StackTrace: {1}", failure.what(), traceOf());
    CloseSocket(true);
  }
}

void SocketClient::SendCallback(const std::shared_ptr<ByteBuffer>& writer, const std::error_code& error) {
  const auto state = std::static_pointer_cast<StateObject>(writer->UserData());
  if (!state || state->IsClosed()) return;
  state->PushWriter(writer);
  if (error) {
    Log::Warning("SendCallback Err: {0}, StackTrace: {1}", error.message(), traceOf());
    CloseSocket(true);
  }
}

void SocketClient::Reconnect() {
  if (tryConnecting_) return;
  if (IsConnected()) CloseSocket(false);
  ConnectServer(serverHost_, serverPort_);
}

void SocketClient::CloseSocket(bool dispatchEvent) {
  const std::shared_ptr<StateObject> state = currentState();
  if (state && !state->IsClosed()) {
    try {
      state->ClearWriter();
      const bool wasConnected = state->WorkSocket().IsConnected();
      if (state->MarkClosed()) {
        // A connect still pending is not shut down; closing releases it at once and its
        // completion, finding the state closed, does nothing.
        if (wasConnected) {
          state->WorkSocket().ShutdownAndClose();
        } else {
          state->WorkSocket().Close();
        }
      }
    } catch (const std::exception& failure) {
      Log::Warning("CloseSocket Err: {0}, StackTrace: {1}", failure.what(), traceOf());
    }
  }
  if (state) state->MarkClosed();
  if (dispatchEvent && !tryConnecting_) sink_.AddConnEvent(ConnEvent::Disconnected);
}

}  // namespace ashen
