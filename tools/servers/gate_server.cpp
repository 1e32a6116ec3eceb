#include "tools/servers/gate_server.h"

#include <utility>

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
    Record(request, dotLogs_);
    response.status = 200;
  });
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
