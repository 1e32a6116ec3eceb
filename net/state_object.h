// StateObject: one connection attempt: its socket, its receive buffer and its idle send buffers.
// A closed state object is never reopened; completions that arrive for it later are ignored.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "net/byte_buffer.h"
#include "platform/socket/tcp_socket.h"

namespace ashen {

class StateObject : public std::enable_shared_from_this<StateObject> {
 public:
  static constexpr std::int32_t kReaderSize = 131072;
  static constexpr std::int32_t kWriterSize = 65536;
  static constexpr std::size_t kMaxIdleWriters = 2;

  explicit StateObject(std::unique_ptr<socket::TcpSocket> socket);

  ByteBuffer& Reader() { return reader_; }
  socket::TcpSocket& WorkSocket() { return *workSocket_; }

  bool IsClosed() const { return isClosed_; }
  // Marks the state closed and says whether this call was the one that closed it.
  bool MarkClosed() { return !isClosed_.exchange(true); }

  // An idle send buffer or a new one, positions at 0, tagged with this state object.
  std::shared_ptr<ByteBuffer> PopWriter();
  // Keeps up to kMaxIdleWriters buffers that did not grow past kWriterSize.
  void PushWriter(std::shared_ptr<ByteBuffer> writer);
  void ClearWriter();
  std::size_t IdleWriterCount();

 private:
  ByteBuffer reader_{kReaderSize, false};
  std::mutex writerLock_;
  std::deque<std::shared_ptr<ByteBuffer>> writerQueue_;
  std::atomic<bool> isClosed_{false};
  std::unique_ptr<socket::TcpSocket> workSocket_;
};

}  // namespace ashen
