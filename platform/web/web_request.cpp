#include "platform/web/web_request.h"

#include <algorithm>
#include <utility>

#include "platform/web/web_client.h"
#include "platform/web/web_transfer.h"

namespace ashen::web {

WebRequest::WebRequest(WebMethod method, std::string url, WebLimits limits)
    : transfer_(std::make_unique<WebTransfer>(
          WebRequestOptions{.method = method, .url = std::move(url), .limits = limits})) {}

WebRequest::~WebRequest() {
  if (state_ == State::InFlight && client_ != nullptr) {
    client_->Abort(*this);
  }
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (state_ == State::Unsent) {
    transfer_->options().headers.emplace_back(std::move(name), std::move(value));
  }
}

void WebRequest::SetBody(std::string bytes, std::string_view contentType) {
  if (state_ == State::Unsent) {
    transfer_->options().body = std::move(bytes);
    SetRequestHeader("Content-Type", std::string(contentType));
  }
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
  if (state_ == State::Unsent && handler) {
    transfer_->SetHandler(std::move(handler));
  }
}

void WebRequest::Abort() {
  if (state_ == State::InFlight && client_ != nullptr) {
    client_->Abort(*this);
  } else if (state_ == State::Unsent) {
    transfer_->handler().Discard();
    Detach("Request aborted");
  }
}

float WebRequest::downloadProgress() const {
  if (state_ == State::Done && result_ == WebRequestResult::Success) {
    return 1.0F;
  }
  if (expectedBytes_ <= 0) {
    return 0.0F;
  }
  const double fraction =
      static_cast<double>(downloadedBytes_) / static_cast<double>(expectedBytes_);
  return static_cast<float>(std::min(fraction, 1.0));
}

std::string_view WebRequest::body() const {
  return transfer_ ? transfer_->handler().body() : std::string_view();
}

DownloadHandler* WebRequest::downloadHandler() const {
  return transfer_ ? &transfer_->handler() : nullptr;
}

void WebRequest::MarkSent(WebClient& client, std::uint64_t id,
                          std::shared_ptr<const TransferProgress> progress) {
  client_ = &client;
  id_ = id;
  progress_ = std::move(progress);
  state_ = State::InFlight;
}

void WebRequest::PublishProgress() {
  downloadedBytes_ = progress_->receivedBytes.load(std::memory_order_relaxed);
  expectedBytes_ = progress_->expectedBytes.load(std::memory_order_relaxed);
}

void WebRequest::Publish(std::unique_ptr<WebTransfer> transfer) {
  transfer_ = std::move(transfer);
  PublishProgress();
  downloadedBytes_ = transfer_->receivedBytes();
  result_ = transfer_->result();
  responseCode_ = transfer_->responseCode();
  error_ = transfer_->error();
  state_ = State::Done;
  client_ = nullptr;
  progress_.reset();
}

void WebRequest::Detach(std::string reason) {
  client_ = nullptr;
  progress_.reset();
  result_ = WebRequestResult::ConnectionError;
  error_ = std::move(reason);
  state_ = State::Done;
}

}  // namespace ashen::web
