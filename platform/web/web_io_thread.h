// The one thread on which every transfer runs: a curl multi handle driven in a poll loop. The
// main thread talks to it through two queues only: commands in (start, abort) and finished
// transfers out.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>

#include <curl/curl.h>

#include "platform/web/extra_certificates.h"
#include "platform/web/web_transfer.h"

namespace ashen::web {

struct WebCompletion {
  std::uint64_t id = 0;
  std::unique_ptr<WebTransfer> transfer;
};

class WebIoThread {
 public:
  explicit WebIoThread(const ExtraCertificates& extraTrust);
  WebIoThread(const WebIoThread&) = delete;
  WebIoThread& operator=(const WebIoThread&) = delete;
  // Stops the loop; transfers still running or not yet taken are discarded.
  ~WebIoThread();

  void Start(std::uint64_t id, std::unique_ptr<WebTransfer> transfer);
  // Returns once the transfer is gone and its handler will not be called again. A transfer
  // that had already finished is left in the completion queue for the caller to drop.
  void Abort(std::uint64_t id);

  bool TryTakeCompletion(WebCompletion& completion);
  bool WaitForCompletion(WebCompletion& completion, std::chrono::milliseconds limit);

 private:
  struct Queues;

  void Run();
  void RunCommands();
  void BeginTransfer(std::uint64_t id, std::unique_ptr<WebTransfer> transfer);
  void AbortTransfer(std::uint64_t id);
  void CollectFinished();
  void FailStalled(WebTransfer::Clock::time_point now);
  int PollTimeoutMs(WebTransfer::Clock::time_point now) const;
  void Complete(std::uint64_t id, CURLcode code);
  void DiscardAll();

  const ExtraCertificates& extraTrust_;
  CURLM* multi_ = nullptr;
  std::unique_ptr<Queues> queues_;
  std::atomic<bool> stopping_{false};
  // I/O thread only.
  std::unordered_map<std::uint64_t, std::unique_ptr<WebTransfer>> running_;
  std::thread thread_;
};

}  // namespace ashen::web
