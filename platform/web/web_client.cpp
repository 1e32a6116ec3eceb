#include "platform/web/web_client.h"

#include <string>

#include "platform/log/engine_log.h"
#include "platform/web/web_io_thread.h"

namespace ashen::web {
namespace {

constexpr const char* kAbortedError = "Request aborted";

}  // namespace

WebClient::WebClient(const WebClientSettings& settings) {
  if (!settings.extraCaFile.empty()) {
    std::string error;
    if (!extraTrust_.LoadPemFile(settings.extraCaFile, error)) {
      log::EngineLog::Write(log::LogKind::Error, "WebClient: " + error);
    }
  }
  io_ = std::make_unique<WebIoThread>(extraTrust_);
}

WebClient::~WebClient() {
  io_.reset();
  for (auto& entry : inFlight_) {
    entry.second->Detach(kAbortedError);
  }
}

void WebClient::Send(WebRequest& request) {
  if (request.isSent()) {
    return;
  }
  const std::uint64_t id = nextId_++;
  std::unique_ptr<WebTransfer> transfer = std::move(request.transfer_);
  request.MarkSent(*this, id, transfer->progress());
  inFlight_.emplace(id, &request);
  io_->Start(id, std::move(transfer));
}

void WebClient::Update() {
  WebCompletion completion;
  while (io_->TryTakeCompletion(completion)) {
    Publish(completion);
  }
  PublishProgress();
}

bool WebClient::WaitForCompletion(std::chrono::milliseconds limit) {
  WebCompletion completion;
  const bool finished = io_->WaitForCompletion(completion, limit);
  if (finished) {
    Publish(completion);
  }
  Update();
  return finished;
}

void WebClient::Publish(WebCompletion& completion) {
  const auto found = inFlight_.find(completion.id);
  if (found == inFlight_.end()) {
    // Aborted after it had finished: it keeps nothing either.
    completion.transfer->handler().Discard();
    completion.transfer.reset();
    return;
  }
  WebRequest* request = found->second;
  inFlight_.erase(found);
  request->Publish(std::move(completion.transfer));
}

void WebClient::PublishProgress() {
  for (auto& entry : inFlight_) {
    entry.second->PublishProgress();
  }
}

void WebClient::Abort(WebRequest& request) {
  io_->Abort(request.id_);
  inFlight_.erase(request.id_);
  request.Detach(kAbortedError);
}

}  // namespace ashen::web
