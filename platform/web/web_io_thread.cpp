#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer does not model the queues' standalone fences, and GCC says so at each one;
// the hand-offs are ordered by the queues' atomics and semaphore, which it does see.
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include "platform/web/web_io_thread.h"

#include <algorithm>
#include <future>
#include <vector>

#include "blockingconcurrentqueue.h"
#include "concurrentqueue.h"

namespace ashen::web {

struct WebIoThread::Queues {
  struct Command {
    std::uint64_t id = 0;
    std::unique_ptr<WebTransfer> transfer;  // set to start, empty to abort
    std::shared_ptr<std::promise<void>> aborted;
  };
  moodycamel::ConcurrentQueue<Command> commands;
  moodycamel::BlockingConcurrentQueue<WebCompletion> completions;
};

namespace {

// The longest sleep of the loop when nothing else wakes it; stall checks run at least this
// often for limits longer than it.
constexpr int kIdlePollMs = 1000;

void InitialiseCurlOnce() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
}

}  // namespace

WebIoThread::WebIoThread(const ExtraCertificates& extraTrust)
    : extraTrust_(extraTrust), queues_(std::make_unique<Queues>()) {
  InitialiseCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Run(); });
}

WebIoThread::~WebIoThread() {
  stopping_.store(true);
  curl_multi_wakeup(multi_);
  thread_.join();
  DiscardAll();
  curl_multi_cleanup(multi_);
}

void WebIoThread::Start(std::uint64_t id, std::unique_ptr<WebTransfer> transfer) {
  queues_->commands.enqueue(Queues::Command{id, std::move(transfer), nullptr});
  curl_multi_wakeup(multi_);
}

void WebIoThread::Abort(std::uint64_t id) {
  auto aborted = std::make_shared<std::promise<void>>();
  std::future<void> done = aborted->get_future();
  queues_->commands.enqueue(Queues::Command{id, nullptr, std::move(aborted)});
  curl_multi_wakeup(multi_);
  done.wait();
}

bool WebIoThread::TryTakeCompletion(WebCompletion& completion) {
  return queues_->completions.try_dequeue(completion);
}

bool WebIoThread::WaitForCompletion(WebCompletion& completion, std::chrono::milliseconds limit) {
  return queues_->completions.wait_dequeue_timed(completion, limit);
}

void WebIoThread::Run() {
  while (!stopping_.load()) {
    RunCommands();
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    CollectFinished();
    const auto now = WebTransfer::Clock::now();
    FailStalled(now);
    curl_multi_poll(multi_, nullptr, 0, PollTimeoutMs(now), nullptr);
  }
}

void WebIoThread::RunCommands() {
  Queues::Command command;
  while (queues_->commands.try_dequeue(command)) {
    if (command.transfer) {
      BeginTransfer(command.id, std::move(command.transfer));
    } else {
      AbortTransfer(command.id);
      command.aborted->set_value();
    }
  }
}

void WebIoThread::BeginTransfer(std::uint64_t id, std::unique_ptr<WebTransfer> transfer) {
  CURL* easy = transfer->Begin(extraTrust_);
  if (easy == nullptr || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    if (easy != nullptr) {
      transfer->Finish(CURLE_FAILED_INIT);
    }
    queues_->completions.enqueue(WebCompletion{id, std::move(transfer)});
    return;
  }
  running_.emplace(id, std::move(transfer));
}

void WebIoThread::AbortTransfer(std::uint64_t id) {
  const auto found = running_.find(id);
  if (found == running_.end()) {
    return;
  }
  curl_multi_remove_handle(multi_, found->second->easy());
  found->second->Discard();
  running_.erase(found);
}

void WebIoThread::CollectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    void* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    const CURLcode code = message->data.result;
    const auto found = std::find_if(running_.begin(), running_.end(), [owner](const auto& entry) {
      return entry.second.get() == owner;
    });
    if (found != running_.end()) {
      Complete(found->first, code);
    }
  }
}

void WebIoThread::FailStalled(WebTransfer::Clock::time_point now) {
  std::vector<std::uint64_t> stalled;
  for (const auto& [id, transfer] : running_) {
    const auto deadline = transfer->stallDeadline();
    if (deadline && now >= *deadline) {
      transfer->FailStalled();
      stalled.push_back(id);
    }
  }
  for (const std::uint64_t id : stalled) {
    Complete(id, CURLE_OPERATION_TIMEDOUT);
  }
}

int WebIoThread::PollTimeoutMs(WebTransfer::Clock::time_point now) const {
  auto timeout = std::chrono::milliseconds(kIdlePollMs);
  for (const auto& entry : running_) {
    if (const auto deadline = entry.second->stallDeadline()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
      timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
    }
  }
  return static_cast<int>(timeout.count());
}

void WebIoThread::Complete(std::uint64_t id, CURLcode code) {
  const auto found = running_.find(id);
  std::unique_ptr<WebTransfer> transfer = std::move(found->second);
  running_.erase(found);
  curl_multi_remove_handle(multi_, transfer->easy());
  transfer->Finish(code);
  queues_->completions.enqueue(WebCompletion{id, std::move(transfer)});
}

void WebIoThread::DiscardAll() {
  for (auto& entry : running_) {
    curl_multi_remove_handle(multi_, entry.second->easy());
    entry.second->Discard();
  }
  running_.clear();
  WebCompletion completion;
  while (queues_->completions.try_dequeue(completion)) {
    completion.transfer->handler().Discard();
  }
}

}  // namespace ashen::web
