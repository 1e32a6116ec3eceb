// The local gate: answers the update check "/auth/checkupdate" from a script of answers and
// records every telemetry record posted to "/sulog/dotlog".
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/servers/local_server.h"

namespace ashen::tools {

struct GateAnswer {
  int status = 200;
  std::string body{};
  // Sends nothing until `ReleaseHeld` (then this answer) or `Stop`: a gate that never answers.
  bool hold = false;
};

// One POST as the gate received it.
struct ReceivedPost {
  std::string path{};
  std::string contentType{};
  std::string body{};
  std::multimap<std::string, std::string> headers{};
  std::multimap<std::string, std::string> formFields{};  // a URL-encoded body, decoded
};

class GateServer : public LocalServer {
 public:
  static constexpr const char* kCheckUpdatePath = "/auth/checkupdate";
  static constexpr const char* kDotLogPath = "/sulog/dotlog";

  explicit GateServer(const ServerIdentity* tlsIdentity = nullptr);
  // Stops serving before the members the handlers use are gone.
  ~GateServer() override;

  // Answers update checks in this order; the last answer repeats. Without a script the gate
  // answers 503.
  void Script(std::vector<GateAnswer> answers);
  std::vector<ReceivedPost> checkUpdateRequests() const;
  std::vector<ReceivedPost> dotLogRecords() const;

 private:
  GateAnswer NextAnswer();
  void Record(const httplib::Request& request, std::vector<ReceivedPost>& log);

  mutable std::mutex mutex_;
  std::deque<GateAnswer> script_;
  std::vector<ReceivedPost> checkUpdates_;
  std::vector<ReceivedPost> dotLogs_;
};

}  // namespace ashen::tools
