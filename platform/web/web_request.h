// One HTTP request as the main thread sees it. Configure it, hand it to `WebClient::Send`, then
// read its state: the state changes only inside `WebClient::Update`, once per frame, so every
// getter is a plain main-thread read and `isDone()` is cheap enough to poll as an await
// predicate. Destroying a request in flight aborts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/download_handler.h"
#include "platform/web/web_request_options.h"
#include "platform/web/web_request_result.h"

namespace ashen::web {

class WebClient;
class WebTransfer;
struct TransferProgress;

class WebRequest {
 public:
  // A request is built with its limits; there is no request without them.
  WebRequest(WebMethod method, std::string url, WebLimits limits);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // Setters apply to a request that has not been sent yet.
  void SetRequestHeader(std::string name, std::string value);
  // The body of a POST, sent as it is, with its Content-Type header.
  void SetBody(std::string bytes, std::string_view contentType);
  // Replaces the default in-memory body.
  void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);

  // Stops the transfer. The request is then done with a connection error, keeps no body, and
  // no later completion reaches it. Returns once the I/O thread has let go of its handler.
  void Abort();

  bool isSent() const { return state_ != State::Unsent; }
  bool isDone() const { return state_ == State::Done; }
  WebRequestResult result() const { return result_; }
  // The final response's status code; 0 when no response arrived.
  long responseCode() const { return responseCode_; }
  const std::string& error() const { return error_; }
  // The fraction of the body received: 0 while the length is unknown, 1 once succeeded.
  float downloadProgress() const;
  std::uint64_t downloadedBytes() const { return downloadedBytes_; }
  // The body when it is kept in memory (the default handler); empty while in flight.
  std::string_view body() const;
  // The handler while the request is unsent or done; nullptr while in flight.
  DownloadHandler* downloadHandler() const;

 private:
  friend class WebClient;
  enum class State { Unsent, InFlight, Done };

  void MarkSent(WebClient& client, std::uint64_t id,
                std::shared_ptr<const TransferProgress> progress);
  void PublishProgress();
  void Publish(std::unique_ptr<WebTransfer> transfer);
  void Detach(std::string reason);

  // Held while unsent and once done; the I/O thread owns it in between.
  std::unique_ptr<WebTransfer> transfer_;
  std::shared_ptr<const TransferProgress> progress_;
  WebClient* client_ = nullptr;
  std::uint64_t id_ = 0;
  State state_ = State::Unsent;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::uint64_t downloadedBytes_ = 0;
  std::int64_t expectedBytes_ = -1;
};

}  // namespace ashen::web
