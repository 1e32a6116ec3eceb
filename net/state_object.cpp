// StateObject: the pool of send buffers of one connection.
#include "net/state_object.h"

#include "base/log.h"

namespace ashen {

StateObject::StateObject(std::unique_ptr<socket::TcpSocket> socket) : workSocket_(std::move(socket)) {}

std::shared_ptr<ByteBuffer> StateObject::PopWriter() {
  std::shared_ptr<ByteBuffer> writer;
  {
    std::lock_guard guard(writerLock_);
    if (!writerQueue_.empty()) {
      writer = std::move(writerQueue_.front());
      writerQueue_.pop_front();
    }
  }
  if (!writer) writer = std::make_shared<ByteBuffer>(kWriterSize, false);
  writer->SetUserData(shared_from_this());
  writer->ResetPosition();
  return writer;
}

void StateObject::PushWriter(std::shared_ptr<ByteBuffer> writer) {
  writer->SetUserData(nullptr);
  if (writer->Size() > kWriterSize) {
    Log::Error("Free Big Writer....{0}", writer->Size());
    return;
  }
  std::lock_guard guard(writerLock_);
  writerQueue_.push_back(std::move(writer));
  while (writerQueue_.size() > kMaxIdleWriters) {
    Log::Error("Free Writer....{0}", writerQueue_.front()->Size());
    writerQueue_.pop_front();
  }
}

void StateObject::ClearWriter() {
  std::lock_guard guard(writerLock_);
  writerQueue_.clear();
}

std::size_t StateObject::IdleWriterCount() {
  std::lock_guard guard(writerLock_);
  return writerQueue_.size();
}

}  // namespace ashen
