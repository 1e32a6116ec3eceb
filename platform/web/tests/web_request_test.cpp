// Web requests against the local gate and file server on 127.0.0.1.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/web/download_handler_file.h"
#include "platform/web/download_handler_stream.h"
#include "platform/web/tests/web_test_fixture.h"
#include "platform/web/web_form.h"
#include "tests/support/local_ports.h"
#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"

namespace ashen::web {
namespace {

using namespace std::chrono_literals;
using testing::kAmpleLimits;
using testing::ReadFile;
using testing::RunUntilDone;
using testing::ScratchFolder;
using tools::FileFault;
using tools::FileServer;
using tools::GateAnswer;
using tools::GateServer;

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.Start());
    ASSERT_TRUE(gate_.Start());
  }

  std::string FileUrl(const std::string& name) const { return files_.url() + "/" + name; }

  ScratchFolder content_;
  ScratchFolder downloads_;
  FileServer files_{content_.path()};
  GateServer gate_;
  // Declared last: it goes first, closing its connections before the servers stop.
  WebClient client_;
};

TEST_F(WebRequestTest, GetKeepsTheBodyInMemory) {
  const std::string bytes = content_.WriteFile("a.bin", 300 * 1024);
  WebRequest request(WebMethod::Get, FileUrl("a.bin"), kAmpleLimits);
  client_.Send(request);
  EXPECT_FALSE(request.isDone());
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.body(), bytes);
  EXPECT_EQ(request.downloadedBytes(), bytes.size());
  EXPECT_EQ(request.downloadProgress(), 1.0F);
  EXPECT_EQ(client_.inFlightCount(), 0U);
}

TEST_F(WebRequestTest, UnreachableServerIsAConnectionError) {
  WebRequest request(WebMethod::Get, ashen::testing::ClosedLocalUrl() + "/x", kAmpleLimits);
  client_.Send(request);
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(static_cast<int>(request.result()), 2);
  EXPECT_EQ(request.responseCode(), 0);
  EXPECT_NE(request.error(), "");
}

// Only http and https are spoken: an address from outside cannot reach local files.
TEST_F(WebRequestTest, OtherSchemesAndMalformedAddressesAreConnectionErrors) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url", ""}) {
    WebRequest request(WebMethod::Get, url, kAmpleLimits);
    client_.Send(request);
    RunUntilDone(client_, request);

    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError) << url;
    EXPECT_NE(request.error(), "") << url;
    EXPECT_EQ(request.body(), "") << url;
  }
}

TEST_F(WebRequestTest, ErrorStatusIsAProtocolErrorThatKeepsTheServersText) {
  files_.SetFault("/broken", FileFault{.status = 500});
  WebRequest request(WebMethod::Get, FileUrl("broken"), kAmpleLimits);
  client_.Send(request);
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(request.responseCode(), 500);
  EXPECT_EQ(request.error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(request.body(), "fault 500");
}

TEST_F(WebRequestTest, FormFieldsArriveAsSent) {
  WebForm form;
  form.AddField("a", "1");
  form.AddField("b", "2");
  form.AddField("text", "x y&z=é/+");
  WebRequest request(WebMethod::Post, gate_.url() + GateServer::kDotLogPath, kAmpleLimits);
  request.SetBody(form.Encode(), WebForm::kContentType);
  client_.Send(request);
  RunUntilDone(client_, request);

  ASSERT_EQ(request.result(), WebRequestResult::Success);
  const auto records = gate_.dotLogRecords();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].contentType, "application/x-www-form-urlencoded");
  const std::multimap<std::string, std::string> expected{
      {"a", "1"}, {"b", "2"}, {"text", "x y&z=é/+"}};
  EXPECT_EQ(records[0].formFields, expected);
}

TEST_F(WebRequestTest, JsonBodyAndHeadersArriveAsSentAndTheScriptedAnswerComesBack) {
  gate_.Script({GateAnswer{.status = 200, .body = R"({"update":0})"}});
  const std::string json = R"({"name":"灰烬","version":"1.2.3"})";
  WebRequest request(WebMethod::Post, gate_.url() + GateServer::kCheckUpdatePath, kAmpleLimits);
  request.SetBody(json, "application/json;charset=utf-8");
  request.SetRequestHeader("X-Token", "abc");
  client_.Send(request);
  RunUntilDone(client_, request);

  ASSERT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.body(), R"({"update":0})");
  const auto posts = gate_.checkUpdateRequests();
  ASSERT_EQ(posts.size(), 1U);
  EXPECT_EQ(posts[0].body, json);
  EXPECT_EQ(posts[0].contentType, "application/json;charset=utf-8");
  EXPECT_EQ(posts[0].headers.find("X-Token")->second, "abc");
}

TEST_F(WebRequestTest, TimeOutFailsWithTheRequestsErrorText) {
  gate_.Script({GateAnswer{.hold = true}});
  WebRequest request(WebMethod::Post, gate_.url() + GateServer::kCheckUpdatePath,
                     {.timeout = 100ms, .maxBytes = kAmpleLimits.maxBytes, .stallLimit = kAmpleLimits.stallLimit});
  client_.Send(request);
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_NE(request.error().find("timed out after 100 ms"), std::string::npos) << request.error();
  gate_.ReleaseHeld();
}

TEST_F(WebRequestTest, AbortedRequestGetsNoCompletion) {
  content_.WriteFile("held.bin", 1000);
  files_.SetFault("/held.bin", FileFault{.hold = true});
  WebRequest request(WebMethod::Get, FileUrl("held.bin"), kAmpleLimits);
  client_.Send(request);
  client_.Update();
  request.Abort();

  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request.error(), "Request aborted");
  files_.ReleaseHeld();
  // A later request to the same server runs to its end; the aborted one stays as it was.
  WebRequest later(WebMethod::Get, FileUrl("held.bin"), kAmpleLimits);
  client_.Send(later);
  RunUntilDone(client_, later);
  EXPECT_EQ(later.result(), WebRequestResult::Success);
  EXPECT_EQ(request.error(), "Request aborted");
  EXPECT_EQ(request.body(), "");
}

TEST_F(WebRequestTest, ClientShutdownAbortsTheRequestsInFlight) {
  content_.WriteFile("held.bin", 1000);
  files_.SetFault("/held.bin", FileFault{.hold = true});
  const auto target = downloads_.path() / "held.bin";
  auto client = std::make_unique<WebClient>();
  WebRequest request(WebMethod::Get, FileUrl("held.bin"), kAmpleLimits);
  request.SetDownloadHandler(std::make_unique<DownloadHandlerFile>(target));
  client->Send(request);
  client.reset();

  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "Request aborted");
  EXPECT_FALSE(std::filesystem::exists(target));
  files_.ReleaseHeld();
}

TEST_F(WebRequestTest, DestroyingARequestInFlightAbortsIt) {
  content_.WriteFile("held.bin", 1000);
  files_.SetFault("/held.bin", FileFault{.hold = true});
  {
    WebRequest request(WebMethod::Get, FileUrl("held.bin"), kAmpleLimits);
    client_.Send(request);
  }
  EXPECT_EQ(client_.inFlightCount(), 0U);
  files_.ReleaseHeld();
}

// A server that sends more than the request allows is cut off by the cap or the stall limit,
// and nothing it sent is kept.
struct RunawayCase {
  const char* name;
  FileFault fault;
  ByteLimit maxBytes;
  TimeLimit stallLimit;
  const char* errorPart;
};

void PrintTo(const RunawayCase& runaway, std::ostream* out) { *out << runaway.name; }

class RunawayBodyTest : public WebRequestTest,
                        public ::testing::WithParamInterface<RunawayCase> {};

TEST_P(RunawayBodyTest, IsStoppedAndKeepsNothing) {
  const RunawayCase& runaway = GetParam();
  content_.WriteFile("big.bin", 1024 * 1024);
  files_.SetFault("/big.bin", runaway.fault);
  WebRequest request(WebMethod::Get, FileUrl("big.bin"),
                     {.timeout = kAmpleLimits.timeout, .maxBytes = runaway.maxBytes, .stallLimit = runaway.stallLimit});
  client_.Send(request);
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_NE(request.error().find(runaway.errorPart), std::string::npos) << request.error();
  EXPECT_EQ(request.body(), "");
  // Without a cap only a stall ends the body, and the stalled servers send at most one piece.
  EXPECT_LE(request.downloadedBytes(), runaway.maxBytes.cap().value_or(0) + CURL_MAX_WRITE_SIZE);
}

constexpr std::uint64_t kCap = 64 * 1024;
constexpr ByteLimit kNoCap = ByteLimit::Unlimited();
constexpr TimeLimit kNoStallLimit = TimeLimit::Unlimited();

INSTANTIATE_TEST_SUITE_P(
    Caps, RunawayBodyTest,
    ::testing::Values(
        RunawayCase{"EndlessChunkedBody", FileFault{.endless = true}, kCap, kNoStallLimit, "exceeds the limit"},
        RunawayCase{"FileLargerThanCap", FileFault{.times = 0}, kCap, kNoStallLimit, "Maximum file size"},
        RunawayCase{"SmallDeclaredLengthEndlessBody",
                    FileFault{.endless = true, .declaredLength = 1000}, kCap, kNoStallLimit,
                    "exceeds the limit"},
        RunawayCase{"HugeDeclaredLength",
                    FileFault{.endless = true, .declaredLength = 1ULL << 40}, kCap, kNoStallLimit,
                    "exceeds the limit"},
        RunawayCase{"FirstByteLaterThanStallLimit", FileFault{.firstByteDelay = 10s}, kNoCap,
                    150ms, "no data received for 150 ms"},
        RunawayCase{"TrickleThatStalls",
                    FileFault{.trickleBytes = 100, .trickleInterval = 10s}, kNoCap, 150ms,
                    "no data received for 150 ms"},
        RunawayCase{"EndlessTrickleThatStalls",
                    FileFault{.trickleBytes = 100, .trickleInterval = 10s, .endless = true}, kCap,
                    150ms, "no data received"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// curl reads a time-out or size limit of zero as none; here zero is the tightest limit.
TEST_F(WebRequestTest, ZeroLimitsAreTheTightestNotNone) {
  struct ZeroCase {
    const char* name;
    FileFault fault;
    WebLimits limits;
    std::string_view errorPart;
  };
  content_.WriteFile("z.bin", 1000);
  const ZeroCase cases[] = {
      {"ZeroTimeOut", FileFault{.firstByteDelay = 10s}, {.timeout = 0ms, .maxBytes = kAmpleLimits.maxBytes,
                                                         .stallLimit = kAmpleLimits.stallLimit},
       "timed out after 1 ms"},
      {"ZeroStallLimit", FileFault{.firstByteDelay = 10s}, {.timeout = kAmpleLimits.timeout,
                                                            .maxBytes = kAmpleLimits.maxBytes, .stallLimit = 0ms},
       "no data received for 1 ms"},
      {"ZeroByteCap", FileFault{}, {.timeout = kAmpleLimits.timeout, .maxBytes = 0,
                                    .stallLimit = kAmpleLimits.stallLimit}, "exceeds the limit of 0 bytes"},
  };
  for (const ZeroCase& zero : cases) {
    files_.SetFault("/z.bin", zero.fault);
    WebRequest request(WebMethod::Get, FileUrl("z.bin"), zero.limits);
    client_.Send(request);
    RunUntilDone(client_, request);

    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError) << zero.name;
    EXPECT_NE(request.error().find(zero.errorPart), std::string::npos) << zero.name << ": " << request.error();
    EXPECT_EQ(request.body(), "") << zero.name;
  }
}

TEST_F(WebRequestTest, FileTargetGetsTheWholeBodyAndNoLeftovers) {
  const std::string bytes = content_.WriteFile("f.bin", 700 * 1024);
  const auto target = downloads_.path() / "sub" / "f.bin";
  WebRequest request(WebMethod::Get, FileUrl("f.bin"), kAmpleLimits);
  request.SetDownloadHandler(std::make_unique<DownloadHandlerFile>(target));
  client_.Send(request);
  RunUntilDone(client_, request);

  ASSERT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(ReadFile(target), bytes);
  EXPECT_EQ(request.body(), "");
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
}

// A failed download never leaves a partial file nor replaces the copy already there.
TEST_F(WebRequestTest, FailedFileDownloadsLeaveTheOldFileAlone) {
  content_.WriteFile("f.bin", 700 * 1024);
  const auto target = downloads_.path() / "f.bin";
  std::ofstream(target) << "old copy";
  const std::vector<std::pair<FileFault, ByteLimit>> failures{
      {FileFault{.dropAfterBytes = 300 * 1024}, kAmpleLimits.maxBytes},  // connection dropped mid-body
      {FileFault{.status = 404}, kAmpleLimits.maxBytes},                 // error page
      {FileFault{.endless = true}, kCap},                                // over the cap
  };
  for (const auto& [fault, cap] : failures) {
    files_.SetFault("/f.bin", fault);
    WebRequest request(WebMethod::Get, FileUrl("f.bin"),
                       {.timeout = kAmpleLimits.timeout, .maxBytes = cap, .stallLimit = kAmpleLimits.stallLimit});
    request.SetDownloadHandler(std::make_unique<DownloadHandlerFile>(target));
    client_.Send(request);
    RunUntilDone(client_, request);

    EXPECT_NE(request.result(), WebRequestResult::Success);
    EXPECT_EQ(ReadFile(target), "old copy");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
  }
}

TEST_F(WebRequestTest, StreamHandlerGetsFullBuffersThenTheRest) {
  const std::string bytes = content_.WriteFile("s.bin", 100 * 1024 + 123);
  std::vector<std::byte> buffer(4096);
  std::string received;
  std::vector<std::size_t> pieceSizes;
  WebRequest request(WebMethod::Get, FileUrl("s.bin"), kAmpleLimits);
  request.SetDownloadHandler(std::make_unique<DownloadHandlerStream>(
      buffer, [&](std::span<const std::byte> piece) {
        received.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        pieceSizes.push_back(piece.size());
        return true;
      }));
  client_.Send(request);
  RunUntilDone(client_, request);

  ASSERT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(received, bytes);
  ASSERT_EQ(pieceSizes.size(), 26U);
  EXPECT_EQ(pieceSizes.back(), bytes.size() % 4096);
}

TEST_F(WebRequestTest, HandlerThatRefusesDataIsADataProcessingError) {
  content_.WriteFile("s.bin", 10000);
  WebRequest request(WebMethod::Get, FileUrl("s.bin"), kAmpleLimits);
  request.SetDownloadHandler(std::make_unique<DownloadHandlerStream>(
      std::span<std::byte>(), [](std::span<const std::byte>) { return false; }));
  client_.Send(request);
  RunUntilDone(client_, request);

  EXPECT_EQ(request.result(), WebRequestResult::DataProcessingError);
  EXPECT_EQ(static_cast<int>(request.result()), 4);
}

TEST_F(WebRequestTest, ProgressShowsTheFractionReceivedWhileInFlight) {
  content_.WriteFile("slow.bin", 64 * 1024);
  files_.SetFault("/slow.bin", FileFault{.trickleBytes = 16 * 1024, .trickleInterval = 10s});
  WebRequest request(WebMethod::Get, FileUrl("slow.bin"), kAmpleLimits);
  client_.Send(request);
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (request.downloadedBytes() < 16 * 1024 && std::chrono::steady_clock::now() < giveUp) {
    client_.WaitForCompletion(10ms);
  }
  EXPECT_EQ(request.downloadedBytes(), 16U * 1024);
  EXPECT_FLOAT_EQ(request.downloadProgress(), 0.25F);
  EXPECT_FALSE(request.isDone());
  request.Abort();
}

TEST(WebFormTest, EncodesNamesAndValues) {
  WebForm form;
  form.AddField("a b", "c&d=e/é~*");
  form.AddField("empty", "");
  EXPECT_EQ(form.Encode(), "a+b=c%26d%3De%2F%C3%A9%7E*&empty=");
}

}  // namespace
}  // namespace ashen::web
