// TcpSocket over standalone asio. All socket calls after the options run on the I/O thread, so
// the asio socket object is only ever touched by one thread at a time.
#include "platform/socket/tcp_socket.h"

#include <sys/socket.h>
#include <sys/time.h>

#include "platform/socket/asio.h"
#include <atomic>
#include <deque>

namespace ashen::socket {
namespace {

asio::ip::tcp protocolOf(AddressFamily family) {
  return family == AddressFamily::IPv6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4();
}

void setTimeout(asio::ip::tcp::socket& socket, int option, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(socket.native_handle(), SOL_SOCKET, option, &value, sizeof value) != 0) {
    throw std::system_error(errno, std::generic_category(), "setsockopt");
  }
}

}  // namespace

void AsyncResolve(IoThread& io, std::string_view host, std::uint16_t port, ResolveHandler handler) {
  // The resolver lives until its answer has been handed on.
  auto resolver = std::make_shared<asio::ip::tcp::resolver>(io.Context());
  resolver->async_resolve(
      host, std::to_string(port), asio::ip::resolver_base::numeric_service,
      [resolver, port, handler = std::move(handler)](const std::error_code& error,
                                                    const asio::ip::tcp::resolver::results_type& results) {
        std::vector<Endpoint> endpoints;
        for (const auto& entry : results) {
          const auto address = entry.endpoint().address();
          endpoints.push_back({address.to_string(), port, address.is_v6() ? AddressFamily::IPv6 : AddressFamily::IPv4});
        }
        const std::error_code outcome = !error && endpoints.empty() ? asio::error::host_not_found : error;
        handler(outcome, std::move(endpoints));
      });
}

struct TcpSocket::Impl : std::enable_shared_from_this<Impl> {
  struct PendingSend {
    std::span<const std::uint8_t> bytes;
    TransferHandler handler;
  };

  Impl(IoThread& thread, AddressFamily family) : io(thread), socket(thread.Context(), protocolOf(family)) {}

  void receive(std::span<std::uint8_t> into) {
    socket.async_read_some(asio::buffer(into.data(), into.size()),
                           [self = shared_from_this()](const std::error_code& error, std::size_t count) {
                             if (error || count == 0) self->connected = false;
                             if (error == asio::error::eof) {
                               self->onReceive({}, 0);
                             } else {
                               self->onReceive(error, count);
                             }
                           });
  }

  void send(PendingSend pending) {
    sends.push_back(std::move(pending));
    if (sends.size() == 1) writeFront();
  }

  void writeFront() {
    asio::async_write(socket, asio::buffer(sends.front().bytes.data(), sends.front().bytes.size()),
                      [self = shared_from_this()](const std::error_code& error, std::size_t count) {
                        if (error) self->connected = false;
                        const TransferHandler handler = std::move(self->sends.front().handler);
                        self->sends.pop_front();
                        if (!self->sends.empty()) self->writeFront();
                        handler(error, count);
                      });
  }

  void close(bool shutdownFirst) {
    connected = false;
    std::error_code ignored;
    if (shutdownFirst) socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

  // Runs `work` on the I/O thread: at once when already there, queued behind earlier work otherwise.
  template <typename Work>
  void onIoThread(Work work) {
    asio::dispatch(io.Context(), [self = shared_from_this(), work = std::move(work)]() mutable { work(*self); });
  }

  IoThread& io;
  asio::ip::tcp::socket socket;
  std::atomic<bool> connected{false};
  TransferHandler onReceive;
  std::deque<PendingSend> sends;
};

TcpSocket::TcpSocket(IoThread& io, AddressFamily family) : impl_(std::make_shared<Impl>(io, family)) {}

void TcpSocket::SetSendTimeout(std::chrono::milliseconds timeout) { setTimeout(impl_->socket, SO_SNDTIMEO, timeout); }

void TcpSocket::SetReceiveTimeout(std::chrono::milliseconds timeout) {
  setTimeout(impl_->socket, SO_RCVTIMEO, timeout);
}

void TcpSocket::SetNoDelay(bool enabled) { impl_->socket.set_option(asio::ip::tcp::no_delay(enabled)); }

void TcpSocket::SetLinger(bool enabled, int seconds) {
  impl_->socket.set_option(asio::socket_base::linger(enabled, seconds));
}

void TcpSocket::AsyncConnect(const Endpoint& endpoint, ConnectHandler handler) {
  const asio::ip::tcp::endpoint target(asio::ip::make_address(endpoint.address), endpoint.port);
  impl_->onIoThread([target, handler = std::move(handler)](Impl& impl) mutable {
    impl.socket.async_connect(target, [self = impl.shared_from_this(), handler = std::move(handler)](
                                          const std::error_code& error) {
      self->connected = !error;
      handler(error);
    });
  });
}

void TcpSocket::SetReceiveHandler(TransferHandler handler) { impl_->onReceive = std::move(handler); }

void TcpSocket::AsyncReceive(std::span<std::uint8_t> into) {
  if (impl_->io.IsCurrent()) {
    impl_->receive(into);
  } else {
    impl_->onIoThread([into](Impl& impl) { impl.receive(into); });
  }
}

void TcpSocket::AsyncSend(std::span<const std::uint8_t> bytes, TransferHandler handler) {
  impl_->onIoThread([bytes, handler = std::move(handler)](Impl& impl) mutable {
    impl.send({bytes, std::move(handler)});
  });
}

bool TcpSocket::IsConnected() const { return impl_->connected; }

void TcpSocket::ShutdownAndClose() {
  impl_->connected = false;
  impl_->onIoThread([](Impl& impl) { impl.close(true); });
}

void TcpSocket::Close() {
  impl_->connected = false;
  impl_->onIoThread([](Impl& impl) { impl.close(false); });
}

}  // namespace ashen::socket
