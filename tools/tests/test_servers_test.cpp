// The local test servers seen from a plain HTTP client.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"
#include "tools/servers/test_certificates.h"

namespace ashen::tools {
namespace {

class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() /
                   ("ashen-servers-" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(path_ / "Bundles");
    std::ofstream(path_ / "Bundles" / "a.txt") << "hello bundle";
    std::ofstream(path_.parent_path() / "secret.txt") << "outside";
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(FileServerTest, ServesFilesAndAppliesAFaultForTheFirstRequestsOnly) {
  Folder folder;
  FileServer server(folder.path());
  server.SetFault("/Bundles/a.txt", FileFault{.status = 503, .times = 2});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());

  EXPECT_EQ(client.Get("/Bundles/a.txt")->status, 503);
  EXPECT_EQ(client.Get("/Bundles/a.txt")->status, 503);
  const auto plain = client.Get("/Bundles/a.txt");
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->body, "hello bundle");
  EXPECT_EQ(client.Get("/../secret.txt")->status, 404);
  EXPECT_EQ(client.Get("/Bundles/missing")->status, 404);

  const auto log = server.requests();
  ASSERT_EQ(log.size(), 5U);
  EXPECT_TRUE(log[0].faulted);
  EXPECT_FALSE(log[2].faulted);
  EXPECT_EQ(server.requestCount("/Bundles/a.txt"), 3U);
}

TEST(FileServerTest, BodyFaultsChangeWhatIsSent) {
  Folder folder;
  FileServer server(folder.path());
  server.SetFault("/Bundles/a.txt", FileFault{.body = std::string("other bytes")});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Get("/Bundles/a.txt")->body, "other bytes");

  server.SetFault("/Bundles/a.txt", FileFault{.dropAfterBytes = 5});
  EXPECT_EQ(client.Get("/Bundles/a.txt"), nullptr);  // the connection closed mid-body
}

TEST(GateServerTest, AnswersInScriptedOrderAndRecordsPosts) {
  GateServer gate;
  gate.Script({GateAnswer{.status = 500, .body = "first"}, GateAnswer{.status = 200, .body = "{}"}});
  ASSERT_TRUE(gate.Start());
  httplib::Client client("127.0.0.1", gate.port());

  EXPECT_EQ(client.Post(GateServer::kCheckUpdatePath, "{\"a\":1}", "application/json")->status, 500);
  EXPECT_EQ(client.Post(GateServer::kCheckUpdatePath, "{}", "application/json")->body, "{}");
  EXPECT_EQ(client.Post(GateServer::kCheckUpdatePath, "{}", "application/json")->body, "{}");
  EXPECT_EQ(client.Post(GateServer::kDotLogPath, "x=1&y=2", "application/x-www-form-urlencoded")
                ->status,
            200);

  ASSERT_EQ(gate.checkUpdateRequests().size(), 3U);
  EXPECT_EQ(gate.checkUpdateRequests()[0].body, "{\"a\":1}");
  const auto logs = gate.dotLogRecords();
  ASSERT_EQ(logs.size(), 1U);
  EXPECT_EQ(logs[0].formFields.find("y")->second, "2");
}

TEST(GateServerTest, HeldAnswerWaitsForRelease) {
  GateServer gate;
  gate.Script({GateAnswer{.status = 200, .body = "late", .hold = true}});
  ASSERT_TRUE(gate.Start());
  httplib::Client client("127.0.0.1", gate.port());
  auto pending = std::async(std::launch::async, [&] {
    return client.Post(GateServer::kCheckUpdatePath, "{}", "application/json")->body;
  });
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  gate.ReleaseHeld();
  EXPECT_EQ(pending.get(), "late");
}

TEST(TestCertificatesTest, GoodCertificateVerifiesAgainstTheCa) {
  Folder folder;
  const TestCertificateAuthority authority;
  const auto caFile = folder.path() / "ca.pem";
  ASSERT_TRUE(authority.WriteCertificate(caFile));
  const ServerIdentity identity = authority.Issue(CertificateKind::Good);
  FileServer server(folder.path(), &identity);
  ASSERT_TRUE(server.Start());

  httplib::SSLClient client("127.0.0.1", server.port());
  client.set_ca_cert_path(caFile.c_str());
  client.enable_server_certificate_verification(true);
  const auto response = client.Get("/Bundles/a.txt");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->body, "hello bundle");
  EXPECT_NE(identity.keyPem().find("PRIVATE KEY"), std::string::npos);
}

}  // namespace
}  // namespace ashen::tools
