#include "platform/web/download_handler_buffer.h"

#include <algorithm>

namespace ashen::web {
namespace {

// The most memory reserved on a server's word; a longer body still grows as it arrives.
constexpr std::int64_t kMaxReserveBytes = 16 * 1024 * 1024;

}  // namespace

// Reserving once spares a large body the repeated copies of growing by doubling.
void DownloadHandlerBuffer::BeginBody(std::int64_t declaredLength) {
  if (declaredLength > 0) {
    body_.reserve(static_cast<std::size_t>(std::min(declaredLength, kMaxReserveBytes)));
  }
}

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
