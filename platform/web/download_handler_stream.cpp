#include "platform/web/download_handler_stream.h"

#include <algorithm>
#include <utility>

namespace ashen::web {

DownloadHandlerStream::DownloadHandlerStream(std::span<std::byte> buffer, PieceHandler onPiece)
    : buffer_(buffer), onPiece_(std::move(onPiece)) {}

bool DownloadHandlerStream::ReceiveData(std::span<const std::byte> piece) {
  if (buffer_.empty()) {
    return onPiece_(piece);
  }
  while (!piece.empty()) {
    const std::size_t take = std::min(piece.size(), buffer_.size() - filled_);
    std::copy_n(piece.begin(), take, buffer_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += take;
    piece = piece.subspan(take);
    if (filled_ == buffer_.size() && !Flush()) {
      return false;
    }
  }
  return true;
}

bool DownloadHandlerStream::Flush() {
  if (filled_ == 0) {
    return true;
  }
  const std::size_t size = filled_;
  filled_ = 0;
  return onPiece_(buffer_.first(size));
}

bool DownloadHandlerStream::Complete(bool /*accepted*/) { return Flush(); }

void DownloadHandlerStream::Discard() { filled_ = 0; }

}  // namespace ashen::web
