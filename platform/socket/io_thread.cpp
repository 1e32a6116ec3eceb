// The socket I/O thread: one io_context kept alive by a work guard until the owner goes.
#include "platform/socket/io_thread.h"

#include <thread>

#include "platform/socket/asio.h"

namespace ashen::socket {

struct IoThread::Impl {
  asio::io_context context{1};
  asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
  std::thread thread{[this] { context.run(); }};
};

IoThread::IoThread() : impl_(std::make_unique<Impl>()) {}

IoThread::~IoThread() { Stop(); }

void IoThread::Stop() {
  impl_->guard.reset();
  impl_->context.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  // Closing a socket completes its operations as cancelled, but those completions may still be
  // queued. Each holds what its operation was given (a send holds its buffer, which can hold the
  // connection that owns the socket), so they are run here, the thread being gone, and let go.
  impl_->context.restart();
  impl_->context.poll();
}

asio::io_context& IoThread::Context() { return impl_->context; }

bool IoThread::IsCurrent() const { return impl_->thread.get_id() == std::this_thread::get_id(); }

}  // namespace ashen::socket
