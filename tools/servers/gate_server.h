// The local gate: answers the update check "/auth/checkupdate" from a script of answers,
// records every telemetry record posted to "/sulog/dotlog" (checking its "Token" against the
// report secret once one is required), takes crash reports at "/sulog/crash" and echoes the
// caller's address at "/sulog/myip".
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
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
  static constexpr const char* kCrashPath = "/sulog/crash";
  static constexpr const char* kPublicIpPath = "/sulog/myip";

  explicit GateServer(const ServerIdentity* tlsIdentity = nullptr);
  // Stops serving before the members the handlers use are gone.
  ~GateServer() override;

  // Answers update checks in this order; the last answer repeats. Without a script the gate
  // answers 503.
  void Script(std::vector<GateAnswer> answers);
  std::vector<ReceivedPost> checkUpdateRequests() const;
  // The accepted records; with a secret required, one whose Token is not the MD5 of the secret
  // followed by its "Time" is refused (403) and only counted.
  std::vector<ReceivedPost> dotLogRecords() const;
  std::size_t refusedDotLogs() const;
  void RequireReportKey(std::string secret);
  // Dot-log records get no answer until `ReleaseHeld` or `Stop`: a gate that never answers.
  void HoldDotLogs();
  std::vector<ReceivedPost> crashReports() const;
  // The status crash reports are answered with (200 unless set).
  void SetCrashStatus(int status);
  // The echo answers this body instead of the caller's address.
  void SetPublicIpBody(std::string body);

 private:
  GateAnswer NextAnswer();
  void Record(const httplib::Request& request, std::vector<ReceivedPost>& log);
  bool TokenChecks(const std::string& body) const;
  bool holding() const;

  mutable std::mutex mutex_;
  std::deque<GateAnswer> script_;
  std::vector<ReceivedPost> checkUpdates_;
  std::vector<ReceivedPost> dotLogs_;
  std::vector<ReceivedPost> crashReports_;
  std::size_t refusedDotLogs_ = 0;
  std::string reportKey_;
  bool holdDotLogs_ = false;
  int crashStatus_ = 200;
  std::optional<std::string> publicIpBody_;
};

}  // namespace ashen::tools
