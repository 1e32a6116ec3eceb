// TcpSocket: one TCP stream socket whose connect, receive and send complete on an IoThread.
// Options are set on the calling thread before the connect starts; every later operation may be
// started from any thread and is carried out on the I/O thread in the order it was started.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/socket/io_thread.h"

namespace ashen::socket {

enum class AddressFamily { IPv4, IPv6 };

struct Endpoint {
  std::string address;  // numeric form
  std::uint16_t port = 0;
  AddressFamily family = AddressFamily::IPv4;
};

// Every address of the host in the resolver's order, or the failure; an answer without an
// address is a failure (host_not_found).
using ResolveHandler = std::function<void(const std::error_code&, std::vector<Endpoint>)>;

// Resolves `host` without blocking the caller (the lookup runs on the resolver's own thread);
// `handler` runs on the I/O thread, unless the thread stops first.
void AsyncResolve(IoThread& io, std::string_view host, std::uint16_t port, ResolveHandler handler);

class TcpSocket {
 public:
  using ConnectHandler = std::function<void(const std::error_code&)>;
  using TransferHandler = std::function<void(const std::error_code&, std::size_t)>;

  // Opens a stream socket of `family`. Throws std::system_error.
  TcpSocket(IoThread& io, AddressFamily family);
  // Does not close: the owner closes first, so that pending operations end; the descriptor itself
  // is released with the last pending completion.
  ~TcpSocket() = default;

  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // These apply to blocking calls at the system level and are set before the connect.
  void SetSendTimeout(std::chrono::milliseconds timeout);
  void SetReceiveTimeout(std::chrono::milliseconds timeout);
  void SetNoDelay(bool enabled);
  // With lingering on and 0 seconds, closing resets the connection at once.
  void SetLinger(bool enabled, int seconds);

  void AsyncConnect(const Endpoint& endpoint, ConnectHandler handler);
  // The handler of every receive; set once, so that starting a receive allocates nothing.
  // The end of the stream arrives as no error and 0 bytes.
  void SetReceiveHandler(TransferHandler handler);
  // At most one receive may be outstanding; `into` must stay valid until its handler runs.
  void AsyncReceive(std::span<std::uint8_t> into);
  // Sends the whole of `bytes`, after every send started before it. `bytes` must stay valid
  // until the handler runs.
  void AsyncSend(std::span<const std::uint8_t> bytes, TransferHandler handler);

  // True from a successful connect until a failed transfer, a shutdown or a close.
  bool IsConnected() const;
  // Shuts down both directions, then closes; pending operations complete as aborted.
  void ShutdownAndClose();
  void Close();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ashen::socket
