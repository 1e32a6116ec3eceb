#include "platform/web/download_handler_buffer.h"

namespace ashen::web {

bool DownloadHandlerBuffer::ReceiveData(std::span<const std::byte> piece) {
  body_.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  return true;
}

// An error page is kept: callers report the server's own text with the failure.
bool DownloadHandlerBuffer::Complete(bool /*accepted*/) { return true; }

void DownloadHandlerBuffer::Discard() {
  body_.clear();
  body_.shrink_to_fit();
}

}  // namespace ashen::web
