#include "tools/servers/local_server.h"

namespace ashen::tools {
namespace {

// Generous, so a benchmark's connections are reused as a client would reuse them.
constexpr std::size_t kKeepAliveRequests = 10000;

std::unique_ptr<httplib::Server> MakeServer(const ServerIdentity* tlsIdentity) {
  if (tlsIdentity != nullptr) {
    return std::make_unique<httplib::SSLServer>(tlsIdentity->certificate(), tlsIdentity->key());
  }
  return std::make_unique<httplib::Server>();
}

}  // namespace

LocalServer::LocalServer(const ServerIdentity* tlsIdentity)
    : server_(MakeServer(tlsIdentity)), tls_(tlsIdentity != nullptr) {
  server_->set_keep_alive_max_count(kKeepAliveRequests);
  // Without it a response's last small write waits for the client's delayed ACK, tens of
  // milliseconds per request.
  server_->set_tcp_nodelay(true);
}

LocalServer::~LocalServer() { Stop(); }

bool LocalServer::Start() {
  if (listener_.joinable() || !server_->is_valid()) {
    return false;
  }
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    return false;
  }
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the loop runs would be lost, leaving the listener in accept for ever.
  while (!server_->is_running()) {
    std::this_thread::yield();
  }
  return true;
}

void LocalServer::Stop() {
  {
    std::lock_guard lock(holdMutex_);
    stopping_ = true;
  }
  holdChanged_.notify_all();
  if (listener_.joinable()) {
    server_->stop();
    listener_.join();
  }
}

std::string LocalServer::url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void LocalServer::ReleaseHeld() {
  {
    std::lock_guard lock(holdMutex_);
    released_ = true;
  }
  holdChanged_.notify_all();
}

std::size_t LocalServer::heldCount() const {
  std::lock_guard lock(holdMutex_);
  return held_;
}

void LocalServer::HoldUntilReleased() {
  std::unique_lock lock(holdMutex_);
  ++held_;
  holdChanged_.wait(lock, [this] { return released_ || stopping_; });
  --held_;
}

bool LocalServer::WaitUnlessStopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(holdMutex_);
  return !holdChanged_.wait_for(lock, delay, [this] { return stopping_; });
}

bool LocalServer::stopping() const {
  std::lock_guard lock(holdMutex_);
  return stopping_;
}

}  // namespace ashen::tools
