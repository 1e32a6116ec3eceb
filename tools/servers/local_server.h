// The common part of the local test servers: an HTTP or HTTPS server on 127.0.0.1 at a port the
// system picks, run on its own threads, with answers that can be held back until released.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "tools/servers/test_certificates.h"

namespace ashen::tools {

class LocalServer {
 public:
  // With an identity the server speaks HTTPS only.
  explicit LocalServer(const ServerIdentity* tlsIdentity = nullptr);
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  virtual ~LocalServer();

  // Binds 127.0.0.1 on a free port and starts serving; false when no port could be bound.
  bool Start();
  // Releases every held answer, then stops serving and waits for the server's threads. A
  // derived server calls it from its own destructor, while its handlers' state still exists.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://...", without a trailing slash.
  std::string url() const;
  // Lets every answer held by `HoldUntilReleased` go on, and every later one pass at once.
  void ReleaseHeld();
  // Answers blocked in `HoldUntilReleased` now: a request is only logged once answered, so this
  // is how a test knows that the server has its held requests.
  std::size_t heldCount() const;

 protected:
  httplib::Server& http() { return *server_; }
  // Blocks the calling handler until `ReleaseHeld` or `Stop`.
  void HoldUntilReleased();
  // Waits for `delay` unless the server stops first; false when it is stopping.
  bool WaitUnlessStopping(std::chrono::milliseconds delay);
  bool stopping() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_;
  int port_ = 0;
  std::thread listener_;
  mutable std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  bool released_ = false;
  std::size_t held_ = 0;
  bool stopping_ = false;
};

}  // namespace ashen::tools
