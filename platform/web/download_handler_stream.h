// Hands the response body to the caller in pieces, gathered in a buffer the caller supplies, so
// the caller decides the memory a transfer may use and how often it is called. The piece
// callback runs on the web I/O thread; the buffer and the callback must outlive the request
// (aborting or destroying the request waits until the I/O thread has let go of both).
#pragma once

#include <functional>

#include "platform/web/download_handler.h"

namespace ashen::web {

class DownloadHandlerStream final : public DownloadHandler {
 public:
  // Returning false from `onPiece` fails the request as a data-processing error.
  using PieceHandler = std::function<bool(std::span<const std::byte> piece)>;

  DownloadHandlerStream(std::span<std::byte> buffer, PieceHandler onPiece);

  bool ReceiveData(std::span<const std::byte> piece) override;
  bool Complete(bool accepted) override;
  void Discard() override;

 private:
  bool Flush();

  std::span<std::byte> buffer_;
  std::size_t filled_ = 0;
  PieceHandler onPiece_;
};

}  // namespace ashen::web
