#include "tools/servers/gate_server.h"

#include <utility>

#include "platform/codec/digest.h"
#include "platform/codec/hex.h"
#include "platform/codec/json.h"

namespace ashen::tools {
namespace {

constexpr const char* kJson = "application/json";

}  // namespace

GateServer::GateServer(const ServerIdentity* tlsIdentity) : LocalServer(tlsIdentity) {
  http().Post(kCheckUpdatePath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request, checkUpdates_);
    const GateAnswer answer = NextAnswer();
    if (answer.hold) {
      HoldUntilReleased();
    }
    response.status = answer.status;
    response.set_content(answer.body, kJson);
  });
  http().Post(kDotLogPath, [this](const httplib::Request& request, httplib::Response& response) {
    if (holding()) HoldUntilReleased();
    if (!TokenChecks(request.body)) {
      std::lock_guard lock(mutex_);
      ++refusedDotLogs_;
      response.status = 403;
      return;
    }
    Record(request, dotLogs_);
    response.status = 200;
  });
  http().Post(kCrashPath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request, crashReports_);
    std::lock_guard lock(mutex_);
    response.status = crashStatus_;
  });
  http().Get(kPublicIpPath, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    response.set_content(publicIpBody_.value_or(request.remote_addr + "\n"), "text/plain");
  });
}

bool GateServer::TokenChecks(const std::string& body) const {
  std::string secret;
  {
    std::lock_guard lock(mutex_);
    secret = reportKey_;
  }
  if (secret.empty()) return true;
  const auto record = codec::ParseJson(body);
  if (!record || !record->is_object() || !record->contains("Time") || !record->contains("Token")) return false;
  const std::string signed_ = secret + std::to_string((*record)["Time"].get<std::int64_t>());
  const auto digest = codec::Md5({reinterpret_cast<const std::uint8_t*>(signed_.data()), signed_.size()});
  return (*record)["Token"] == codec::ToHex(digest);
}

bool GateServer::holding() const {
  std::lock_guard lock(mutex_);
  return holdDotLogs_;
}

void GateServer::HoldDotLogs() {
  std::lock_guard lock(mutex_);
  holdDotLogs_ = true;
}

void GateServer::RequireReportKey(std::string secret) {
  std::lock_guard lock(mutex_);
  reportKey_ = std::move(secret);
}

std::size_t GateServer::refusedDotLogs() const {
  std::lock_guard lock(mutex_);
  return refusedDotLogs_;
}

std::vector<ReceivedPost> GateServer::crashReports() const {
  std::lock_guard lock(mutex_);
  return crashReports_;
}

void GateServer::SetCrashStatus(int status) {
  std::lock_guard lock(mutex_);
  crashStatus_ = status;
}

void GateServer::SetPublicIpBody(std::string body) {
  std::lock_guard lock(mutex_);
  publicIpBody_ = std::move(body);
}

GateServer::~GateServer() { Stop(); }

void GateServer::Script(std::vector<GateAnswer> answers) {
  std::lock_guard lock(mutex_);
  script_.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

GateAnswer GateServer::NextAnswer() {
  std::lock_guard lock(mutex_);
  if (script_.empty()) {
    return GateAnswer{.status = 503, .body = R"({"error":"no scripted answer"})", .hold = false};
  }
  GateAnswer answer = script_.front();
  if (script_.size() > 1) {
    script_.pop_front();
  }
  return answer;
}

void GateServer::Record(const httplib::Request& request, std::vector<ReceivedPost>& log) {
  ReceivedPost post{.path = request.path,
                    .contentType = request.get_header_value("Content-Type"),
                    .body = request.body,
                    .headers = {request.headers.begin(), request.headers.end()},
                    .formFields = {request.params.begin(), request.params.end()}};
  std::lock_guard lock(mutex_);
  log.push_back(std::move(post));
}

std::vector<ReceivedPost> GateServer::checkUpdateRequests() const {
  std::lock_guard lock(mutex_);
  return checkUpdates_;
}

std::vector<ReceivedPost> GateServer::dotLogRecords() const {
  std::lock_guard lock(mutex_);
  return dotLogs_;
}

}  // namespace ashen::tools
