// IoThread: the one thread on which every socket of its owner connects, receives and sends.
#pragma once

#include <memory>

namespace asio {
class io_context;
}

namespace ashen::socket {

class IoThread {
 public:
  IoThread();
  // Stops the thread as Stop does.
  ~IoThread();

  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  // Stops and joins the thread, then runs on the calling thread the work already queued and the
  // completions already due (those of closed sockets' operations); operations still waiting are
  // abandoned. Safe to call twice.
  void Stop();

  asio::io_context& Context();
  bool IsCurrent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ashen::socket
