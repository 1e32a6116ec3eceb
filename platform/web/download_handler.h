// Where a response body goes while it arrives. A handler is called on the web I/O thread only,
// one call at a time, so it needs no locks; it must not touch main-thread state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ashen::web {

class DownloadHandler {
 public:
  DownloadHandler() = default;
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;
  virtual ~DownloadHandler() = default;

  // Called once before the first piece with the length the server declared, or -1. Only a
  // hint: the server may send more or less.
  virtual void BeginBody(std::int64_t /*declaredLength*/) {}
  // One piece of the body as it arrives. Returning false fails the request as a
  // data-processing error.
  virtual bool ReceiveData(std::span<const std::byte> piece) = 0;
  // The response ended; `accepted` is false for an error status, whose body is a server's
  // error page rather than the resource. Returning false fails the request as a
  // data-processing error.
  virtual bool Complete(bool accepted) = 0;
  // The transfer failed or was aborted: drop everything received so far.
  virtual void Discard() = 0;

  // The body kept in memory, if this handler keeps one.
  virtual std::string_view body() const { return {}; }
};

}  // namespace ashen::web
