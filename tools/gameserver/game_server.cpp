// GameServer on asio: one acceptor and every session on one I/O thread.
#include "tools/gameserver/game_server.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/socket/asio.h"

namespace ashen::gameserver {
namespace {

std::uint32_t readInt(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

struct GameServer::Impl {
  struct Session : std::enable_shared_from_this<Session> {
    Session(Impl& owner, asio::ip::tcp::socket connected) : server(owner), socket(std::move(connected)) {}

    void read() {
      socket.async_read_some(asio::buffer(chunk), [self = shared_from_this()](std::error_code error, std::size_t n) {
        if (error) return;
        self->pending.insert(self->pending.end(), self->chunk.begin(), self->chunk.begin() + static_cast<long>(n));
        self->cutFrames();
        self->read();
      });
    }

    // Client frames: length (type + ids + payload), type, reqId, msgId, payload.
    void cutFrames() {
      std::size_t at = 0;
      while (pending.size() - at >= 4) {
        const std::uint32_t length = readInt(pending.data() + at);
        if (length < 9 || pending.size() - at - 4 < length) break;
        const std::uint8_t* frame = pending.data() + at + 4;
        ClientFrame parsed{frame[0], static_cast<std::int32_t>(readInt(frame + 1)), readInt(frame + 5),
                           Bytes(frame + 9, frame + length)};
        at += 4 + length;
        server.onFrame(*this, std::move(parsed));
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
    }

    void write(std::shared_ptr<const Bytes> bytes) {
      outgoing.push_back(std::move(bytes));
      if (outgoing.size() == 1) writeFront();
    }

    void writeFront() {
      asio::async_write(socket, asio::buffer(*outgoing.front()),
                        [self = shared_from_this()](std::error_code error, std::size_t) {
                          if (error) {
                            self->outgoing.clear();
                            return;
                          }
                          self->outgoing.pop_front();
                          if (!self->outgoing.empty()) self->writeFront();
                        });
    }

    void reset() {
      std::error_code ignored;
      socket.set_option(asio::socket_base::linger(true, 0), ignored);
      socket.close(ignored);
    }

    Impl& server;
    asio::ip::tcp::socket socket;
    std::array<std::uint8_t, 65536> chunk{};
    Bytes pending;
    std::deque<std::shared_ptr<const Bytes>> outgoing;
  };

  explicit Impl(bool ipv6)
      : acceptor(context, asio::ip::tcp::endpoint(ipv6 ? asio::ip::address(asio::ip::address_v6::loopback())
                                                       : asio::ip::address(asio::ip::address_v4::loopback()),
                                                  0)) {
    accept();
    thread = std::thread([this] { context.run(); });
  }

  ~Impl() {
    guard.reset();
    asio::post(context, [this] {
      std::error_code ignored;
      acceptor.close(ignored);
      for (const auto& session : sessions) session->reset();
      sessions.clear();
    });
    thread.join();
  }

  void accept() {
    acceptor.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
      if (error) return;
      socket.set_option(asio::ip::tcp::no_delay(true));
      auto session = std::make_shared<Session>(*this, std::move(socket));
      sessions.push_back(session);
      session->read();
      {
        std::lock_guard lock(mutex);
        ++accepted;
      }
      changed.notify_all();
      accept();
    });
  }

  void onFrame(Session& session, ClientFrame frame) {
    Script current;
    {
      std::lock_guard lock(mutex);
      current = script;
      frames.push_back(frame);
    }
    changed.notify_all();
    Bytes answer = current(frame);
    if (!answer.empty()) session.write(std::make_shared<const Bytes>(std::move(answer)));
  }

  // Runs on the I/O thread, behind everything queued before it.
  template <typename Work>
  void onIoThread(Work work) {
    asio::post(context, std::move(work));
  }

  template <typename Condition>
  bool waitFor(std::chrono::milliseconds timeout, Condition condition) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, condition);
  }

  asio::io_context context{1};
  asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
  asio::ip::tcp::acceptor acceptor;
  std::vector<std::shared_ptr<Session>> sessions;  // I/O thread only
  std::mutex mutex;
  std::condition_variable changed;
  Script script = &GameServer::Echo;
  std::vector<ClientFrame> frames;
  std::size_t accepted = 0;
  std::thread thread;
};

GameServer::GameServer(bool ipv6) : impl_(std::make_unique<Impl>(ipv6)) {}

GameServer::~GameServer() = default;

std::uint16_t GameServer::Port() const { return impl_->acceptor.local_endpoint().port(); }

void GameServer::SetScript(Script script) {
  std::lock_guard lock(impl_->mutex);
  impl_->script = std::move(script);
}

void GameServer::Send(std::shared_ptr<const Bytes> bytes, std::size_t times) {
  impl_->onIoThread([impl = impl_.get(), bytes = std::move(bytes), times] {
    for (const auto& session : impl->sessions) {
      for (std::size_t i = 0; i < times; ++i) session->write(bytes);
    }
  });
}

void GameServer::Send(Bytes bytes) { Send(std::make_shared<const Bytes>(std::move(bytes))); }

void GameServer::SendSplit(const Bytes& bytes, std::span<const std::size_t> cuts) {
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    Send(Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(cut)));
    from = cut;
  }
  Send(Bytes(bytes.begin() + static_cast<long>(from), bytes.end()));
}

void GameServer::CloseClients() {
  impl_->onIoThread([impl = impl_.get()] {
    for (const auto& session : impl->sessions) session->reset();
    impl->sessions.clear();
  });
}

bool GameServer::WaitForClients(std::size_t count, std::chrono::milliseconds timeout) {
  return impl_->waitFor(timeout, [&] { return impl_->accepted >= count; });
}

bool GameServer::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
  return impl_->waitFor(timeout, [&] { return impl_->frames.size() >= count; });
}

std::size_t GameServer::AcceptedCount() {
  std::lock_guard lock(impl_->mutex);
  return impl_->accepted;
}

std::vector<ClientFrame> GameServer::ReceivedFrames() {
  std::lock_guard lock(impl_->mutex);
  return impl_->frames;
}

Bytes GameServer::Echo(const ClientFrame& frame) {
  const Record record{frame.reqId, frame.msgId, frame.payload};
  return Frame(Body(kWithPacketId, 0, std::span(&record, 1)));
}

}  // namespace ashen::gameserver
