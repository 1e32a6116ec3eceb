// HTTPS on loopback with a CA made for the test as the only trust beyond the system store.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/web/tests/web_test_fixture.h"
#include "tools/servers/file_server.h"
#include "tools/servers/test_certificates.h"

namespace ashen::web {
namespace {

using testing::RunUntilDone;
using testing::ScratchFolder;
using tools::CertificateKind;
using tools::FileFault;
using tools::FileServer;

// One authority for the whole suite: making certificates is cheap, but there is no need.
const tools::TestCertificateAuthority& Authority() {
  static const tools::TestCertificateAuthority authority;
  return authority;
}

struct TlsCase {
  const char* name;
  CertificateKind kind;
  bool trustTestCa;
  bool succeeds;
};

void PrintTo(const TlsCase& grid, std::ostream* out) { *out << grid.name; }

class TlsGridTest : public ::testing::TestWithParam<TlsCase> {
 protected:
  ScratchFolder folder_;
};

TEST_P(TlsGridTest, OnlyAValidCertificateForTheHostIsAccepted) {
  const TlsCase& grid = GetParam();
  const std::string bytes = folder_.WriteFile("f.bin", 5000);
  const auto caFile = folder_.path() / "ca.pem";
  ASSERT_TRUE(Authority().WriteCertificate(caFile));
  const tools::ServerIdentity identity = Authority().Issue(grid.kind);
  FileServer server(folder_.path(), &identity);
  ASSERT_TRUE(server.Start());
  WebClientSettings settings;
  if (grid.trustTestCa) {
    settings.extraCaFile = caFile;
  }
  WebClient client(settings);

  WebRequest request(WebMethod::Get, server.url() + "/f.bin");
  client.Send(request);
  RunUntilDone(client, request);

  if (grid.succeeds) {
    EXPECT_EQ(request.result(), WebRequestResult::Success) << request.error();
    EXPECT_EQ(request.text(), bytes);
    EXPECT_EQ(server.requestCount("/f.bin"), 1U);
  } else {
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request.error(), "");
    EXPECT_EQ(request.downloadedBytes(), 0U);
    EXPECT_EQ(request.text(), "");
    EXPECT_EQ(server.requestCount("/f.bin"), 0U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, TlsGridTest,
    ::testing::Values(TlsCase{"Good", CertificateKind::Good, true, true},
                      TlsCase{"GoodButCaNotTrusted", CertificateKind::Good, false, false},
                      TlsCase{"WrongHost", CertificateKind::WrongHost, true, false},
                      TlsCase{"Expired", CertificateKind::Expired, true, false},
                      TlsCase{"SelfSigned", CertificateKind::SelfSigned, true, false},
                      TlsCase{"UnknownCa", CertificateKind::UnknownCa, true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TlsTest, RedirectFromHttpsToPlainHttpIsRefused) {
  ScratchFolder folder;
  folder.WriteFile("f.bin", 100);
  const auto caFile = folder.path() / "ca.pem";
  ASSERT_TRUE(Authority().WriteCertificate(caFile));
  const tools::ServerIdentity identity = Authority().Issue(CertificateKind::Good);
  FileServer plain(folder.path());
  FileServer secure(folder.path(), &identity);
  ASSERT_TRUE(plain.Start());
  ASSERT_TRUE(secure.Start());
  secure.SetFault("/f.bin", FileFault{.redirectTo = plain.url() + "/f.bin"});
  WebClient client(WebClientSettings{.extraCaFile = caFile});

  WebRequest request(WebMethod::Get, secure.url() + "/f.bin");
  client.Send(request);
  RunUntilDone(client, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request.text(), "");
  EXPECT_EQ(plain.requestCount("/f.bin"), 0U);
}

TEST(TlsTest, MissingCaFileLeavesOnlyTheSystemStore) {
  ScratchFolder folder;
  folder.WriteFile("f.bin", 100);
  const tools::ServerIdentity identity = Authority().Issue(CertificateKind::Good);
  FileServer secure(folder.path(), &identity);
  ASSERT_TRUE(secure.Start());
  WebClient client(WebClientSettings{.extraCaFile = folder.path() / "missing.pem"});

  WebRequest request(WebMethod::Get, secure.url() + "/f.bin");
  client.Send(request);
  RunUntilDone(client, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
}

// No source outside the tests may switch certificate verification off.
TEST(TlsTest, NoSourceTurnsVerificationOff) {
  const char* root = std::getenv("ASHEN_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::regex switchedOff(R"(CURLOPT_SSL_VERIFY(PEER|HOST)\s*,\s*(0|false|0L)\b)");
  std::vector<std::string> offenders;
  std::size_t scanned = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "build" || name == "tests" || name.starts_with("."))) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) {
      continue;
    }
    ++scanned;
    std::ifstream in(it->path());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (std::regex_search(text, switchedOff)) {
      offenders.push_back(it->path().string());
    }
  }
  EXPECT_GT(scanned, 0U);
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}

}  // namespace
}  // namespace ashen::web
