// One request's transfer on the web I/O thread: the curl easy handle, its callbacks, the byte
// cap and the stall watch. A transfer belongs to one thread at a time: the main thread builds
// it, the I/O thread runs it, and it comes back to the main thread with its outcome. Only
// `TransferProgress` is shared while it runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "platform/web/download_handler.h"
#include "platform/web/web_request_options.h"
#include "platform/web/web_request_result.h"

namespace ashen::web {

class ExtraCertificates;

// Written by the I/O thread while the body arrives, read by the main thread once per frame.
struct TransferProgress {
  std::atomic<std::uint64_t> receivedBytes{0};
  std::atomic<std::int64_t> expectedBytes{-1};  // -1 while the length is unknown
};

class WebTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WebTransfer(WebRequestOptions options);
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;
  ~WebTransfer();

  WebRequestOptions& options() { return options_; }
  DownloadHandler& handler() { return *handler_; }
  void SetHandler(std::unique_ptr<DownloadHandler> handler) { handler_ = std::move(handler); }
  const std::shared_ptr<TransferProgress>& progress() const { return progress_; }
  CURL* easy() const { return easy_; }

  // I/O thread. Makes the easy handle; nullptr when curl refuses the request (the outcome is
  // then set and the transfer is finished).
  CURL* Begin(const ExtraCertificates& extraTrust);
  // The time by which the next byte must arrive; nullopt without a stall limit.
  std::optional<Clock::time_point> stallDeadline() const;
  void FailStalled();
  // The transfer has ended with curl's result: sets the outcome and completes or discards the
  // body. Releases the easy handle (already removed from the multi handle).
  void Finish(CURLcode code);
  // Abort or shutdown: keeps nothing.
  void Discard();

  WebRequestResult result() const { return result_; }
  long responseCode() const { return responseCode_; }
  const std::string& error() const { return error_; }
  std::uint64_t receivedBytes() const { return receivedBytes_; }

 private:
  struct Failure {
    WebRequestResult result;
    std::string error;
  };

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static CURLcode OnTlsContext(CURL* easy, void* sslContext, void* extraTrust);
  std::size_t ReceiveBody(const char* data, std::size_t size);
  void ReceiveHeader(std::string_view line);
  bool Configure(const ExtraCertificates& extraTrust);
  void Fail(WebRequestResult result, std::string error);
  std::string CurlFailureText(CURLcode code) const;
  void ReleaseEasy();

  WebRequestOptions options_;
  std::unique_ptr<DownloadHandler> handler_;
  std::shared_ptr<TransferProgress> progress_ = std::make_shared<TransferProgress>();

  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::string statusLine_;
  bool bodyStarted_ = false;
  Clock::time_point lastByteTime_{};
  std::optional<Failure> failure_;

  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::uint64_t receivedBytes_ = 0;
};

}  // namespace ashen::web
