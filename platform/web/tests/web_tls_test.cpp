// HTTPS on loopback with a CA made for the test as the only trust beyond the system store.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string_view>

#include "platform/web/tests/web_test_fixture.h"
#include "tools/servers/file_server.h"
#include "tools/servers/test_certificates.h"

namespace ashen::web {
namespace {

using testing::kAmpleLimits;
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

  WebRequest request(WebMethod::Get, server.url() + "/f.bin", kAmpleLimits);
  client.Send(request);
  RunUntilDone(client, request);

  if (grid.succeeds) {
    EXPECT_EQ(request.result(), WebRequestResult::Success) << request.error();
    EXPECT_EQ(request.body(), bytes);
    EXPECT_EQ(server.requestCount("/f.bin"), 1U);
  } else {
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request.error(), "");
    EXPECT_EQ(request.downloadedBytes(), 0U);
    EXPECT_EQ(request.body(), "");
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

  WebRequest request(WebMethod::Get, secure.url() + "/f.bin", kAmpleLimits);
  client.Send(request);
  RunUntilDone(client, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request.body(), "");
  EXPECT_EQ(plain.requestCount("/f.bin"), 0U);
}

TEST(TlsTest, MissingCaFileLeavesOnlyTheSystemStore) {
  ScratchFolder folder;
  folder.WriteFile("f.bin", 100);
  const tools::ServerIdentity identity = Authority().Issue(CertificateKind::Good);
  FileServer secure(folder.path(), &identity);
  ASSERT_TRUE(secure.Start());
  WebClient client(WebClientSettings{.extraCaFile = folder.path() / "missing.pem"});

  WebRequest request(WebMethod::Get, secure.url() + "/f.bin", kAmpleLimits);
  client.Send(request);
  RunUntilDone(client, request);

  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
}

// Whether the text sets CURLOPT_SSL_VERIFYPEER or CURLOPT_SSL_VERIFYHOST to 0 or false.
bool SwitchesVerificationOff(std::string_view text) {
  for (const std::string_view option : {"CURLOPT_SSL_VERIFYPEER", "CURLOPT_SSL_VERIFYHOST"}) {
    for (std::size_t at = text.find(option); at != std::string_view::npos;
         at = text.find(option, at + 1)) {
      std::string_view rest = text.substr(at + option.size());
      const auto skipSpaces = [&rest] {
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())) != 0) {
          rest.remove_prefix(1);
        }
      };
      skipSpaces();
      if (rest.empty() || rest.front() != ',') {
        continue;
      }
      rest.remove_prefix(1);
      skipSpaces();
      if (rest.starts_with("0") || rest.starts_with("false")) {
        return true;
      }
    }
  }
  return false;
}

TEST(TlsTest, VerificationOffIsRecognised) {
  EXPECT_TRUE(SwitchesVerificationOff("curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);"));
  EXPECT_TRUE(SwitchesVerificationOff("set(CURLOPT_SSL_VERIFYHOST,\n    false);"));
  EXPECT_FALSE(SwitchesVerificationOff("set(CURLOPT_SSL_VERIFYHOST, 2L);"));
}

// No source outside the tests may switch certificate verification off.
TEST(TlsTest, NoSourceTurnsVerificationOff) {
  const char* root = std::getenv("ASHEN_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "ASHEN_SOURCE_DIR is set when the tests run through ctest";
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
    const std::string text = testing::ReadFile(it->path());
    if (SwitchesVerificationOff(text)) {
      offenders.push_back(it->path().string());
    }
  }
  EXPECT_GT(scanned, 0U);
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}

}  // namespace
}  // namespace ashen::web
