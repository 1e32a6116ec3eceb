// Runs web requests: every transfer proceeds on one I/O thread between frames, and `Update`,
// called by the engine once per frame on the main thread, publishes what changed (progress of
// the requests in flight, and the outcome of those that finished) into their `WebRequest`s.
// Certificates are always verified against the system trust store.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/web/extra_certificates.h"
#include "platform/web/web_request.h"

namespace ashen::web {

class WebIoThread;
struct WebCompletion;

struct WebClientSettings {
  // A PEM file of certificate authorities trusted besides the system store; empty for none.
  std::filesystem::path extraCaFile;
};

class WebClient {
 public:
  explicit WebClient(const WebClientSettings& settings = {});
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;
  // Aborts every request still in flight.
  ~WebClient();

  // Starts the request. A request is sent once; sending it again is ignored.
  void Send(WebRequest& request);
  // Main thread, once per frame.
  void Update();
  // Blocks until at least one request has finished or `limit` has passed, then publishes like
  // `Update`. Returns whether a request finished. For headless loops and tests that have
  // nothing to do between frames.
  bool WaitForCompletion(std::chrono::milliseconds limit);

  std::size_t inFlightCount() const { return inFlight_.size(); }

 private:
  friend class WebRequest;
  void Abort(WebRequest& request);
  void Publish(WebCompletion& completion);
  void PublishProgress();

  ExtraCertificates extraTrust_;
  std::unique_ptr<WebIoThread> io_;
  std::unordered_map<std::uint64_t, WebRequest*> inFlight_;
  std::uint64_t nextId_ = 1;
};

}  // namespace ashen::web
