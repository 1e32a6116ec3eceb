#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "base/log.h"
#include "net/network_manager.h"
#include "platform/engine/engine.h"
#include "platform/web/web_client.h"
#include "tests/support/local_ports.h"
#include "tests/support/log_capture.h"
#include "tests/support/served_files.h"
#include "tools/servers/gate_server.h"

namespace ashen {
namespace {

using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

struct Answer {
  std::string error;
  std::string text;
  std::int64_t code = -1;
};

struct NetworkManagerHttpTest : ::testing::Test {
  NetworkManagerHttpTest() {
    gate.Start();
    manager = NetworkManager::EnsureCreated();
  }

  // Runs frames until `done` or a generous bound; waits on the web client between frames, so
  // nothing sleeps.
  template <typename Done>
  void runUntil(Done done) {
    for (int frame = 0; frame < 400 && !done(); ++frame) {
      engine.Step(1.0 / 30);
      if (!done()) engine.web().WaitForCompletion(std::chrono::milliseconds(20));
    }
  }

  std::string gateUrl(const char* path) const { return gate.url() + path; }

  // The servers outlive the engine, whose web client then closes its kept-alive connections
  // before a server stops.
  testing::LogCapture capture;
  tools::GateServer gate;
  std::optional<testing::ServedFiles> files;
  engine::Engine engine;
  NetworkManager* manager = nullptr;
};

TEST_F(NetworkManagerHttpTest, PostJsonToAnUnreachableServerReportsAConnectionError) {
  std::optional<Answer> answer;
  manager->PostJson(testing::ClosedLocalUrl() + "/x", "{}",
                    [&](auto& e, auto& t, std::int32_t c) { answer = Answer{e, t, c}; }, 4);
  runUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code, 2);
  EXPECT_FALSE(answer->error.empty());
}

TEST_F(NetworkManagerHttpTest, StateCodePostReportsAServerErrorWithItsCode) {
  gate.Script({{500, "busy"}});
  std::optional<Answer> answer;
  manager->PostJsonWithStateCode(gateUrl(tools::GateServer::kCheckUpdatePath), R"({"a":1})",
                                 [&](auto& e, auto& t, std::int64_t c) { answer = Answer{e, t, c}; }, 4);
  runUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code, 500);
  EXPECT_FALSE(answer->error.empty());
  EXPECT_TRUE(capture.contains("NetworkManager post err, url: " + gateUrl(tools::GateServer::kCheckUpdatePath) +
                               ", code: 500, err: "));
  EXPECT_TRUE(capture.contains(", network error False"));
  const auto posts = gate.checkUpdateRequests();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"a":1})");
  EXPECT_EQ(posts[0].contentType, "application/json;charset=utf-8");
}

TEST_F(NetworkManagerHttpTest, StateCodePostSuccessPassesAnEmptyError) {
  gate.Script({{200, R"({"UpdateType":0})"}});
  std::optional<Answer> answer;
  manager->PostJsonWithStateCode(gateUrl(tools::GateServer::kCheckUpdatePath), "{}",
                                 [&](auto& e, auto& t, std::int64_t c) { answer = Answer{e, t, c}; }, 4);
  runUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, "");
  EXPECT_EQ(answer->text, R"({"UpdateType":0})");
  EXPECT_EQ(answer->code, 200);
}

TEST_F(NetworkManagerHttpTest, PostSendsTheDataAsFormFields) {
  Log::SetLogLevel(LogLevel::Debug);
  std::optional<Answer> answer;
  const std::string url = gateUrl(tools::GateServer::kDotLogPath);
  manager->Post(url, "a=1&b=2", [&](auto& e, auto& t, std::int32_t c) { answer = Answer{e, t, c}; });
  runUntil([&] { return answer.has_value(); });
  Log::SetLogLevel(LogLevel::Info);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, "");
  EXPECT_EQ(answer->code, 200);
  EXPECT_TRUE(capture.contains("PostUrl=" + url));
  const auto records = gate.dotLogRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records[0].formFields, UnorderedElementsAre(Pair("a", "1"), Pair("b", "2")));
}

TEST_F(NetworkManagerHttpTest, GetReturnsTheBodyText) {
  files.emplace("nm", testing::ServedFiles::Files{{"hello.txt", "hello"}});
  files->Start();
  std::optional<Answer> ok;
  std::optional<Answer> missing;
  manager->Get(files->url() + "/hello.txt", [&](auto& e, auto& t) { ok = Answer{e, t}; }, 4);
  manager->Get(files->url() + "/nope.txt", [&](auto& e, auto& t) { missing = Answer{e, t}; }, 4);
  runUntil([&] { return ok.has_value() && missing.has_value(); });
  ASSERT_TRUE(ok && missing);
  EXPECT_EQ(ok->error, "");
  EXPECT_EQ(ok->text, "hello");
  EXPECT_FALSE(missing->error.empty());
}

TEST_F(NetworkManagerHttpTest, StoppedTasksNeverCallBack) {
  gate.Script({{200, "late", true}});
  int callbacks = 0;
  manager->Post(gateUrl(tools::GateServer::kCheckUpdatePath), "a=1", [&](auto&, auto&, std::int32_t) { ++callbacks; });
  manager->StopConnectHttp();
  manager->PostJson(gateUrl(tools::GateServer::kCheckUpdatePath), "{}", [&](auto&, auto&, std::int32_t) { ++callbacks; }, 4);
  manager->PostJsonWithStateCode(gateUrl(tools::GateServer::kCheckUpdatePath), "{}",
                                 [&](auto&, auto&, std::int64_t) { ++callbacks; }, 4);
  engine.Step(1.0 / 30);
  manager->Dispose();
  gate.ReleaseHeld();
  engine.RunFrames(5);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(engine.web().inFlightCount(), 0u);
}

}  // namespace
}  // namespace ashen
