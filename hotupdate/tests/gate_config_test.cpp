/*
 * Checks how GateConfig picks the stage, reads that stage's section of config.json and moves
 * between default and backup addresses after failures. The stage, the parsed configuration and the
 * failure counters are static, so they outlive a test and are dropped with Reset. Most tests call
 * UseStage to install a package and then ask for addresses, calling UseNextHost or UseNextCDN once
 * for each simulated failure.
 */
#include "hotupdate/gate_config.h"

#include <gtest/gtest.h>

#include "hotupdate/game_version.h"
#include "platform/host/url_opener.h"
#include "platform/store/player_prefs.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

// The sections differ where rotation does: ProductGlobal has three backup gates and two backup
// servers, ProductSingle one server and no gates, and Develop has both kinds of backup, so its
// lack of rotation cannot come from empty lists.
constexpr const char* kConfig = R"({
  "WindowsHotupdateUrl": "http://desktop.example",
  "ProductGlobal": {
    "Gate": "https://gate.example.com:8443",
    "Hotupdate": "https://cdn.example.com",
    "WhiteHotupdate": "https://white.example.com",
    "BackupGates": ["b1.example.com:443:x", "b2.example.com:8080:y", "b3.example.com:9000"],
    "BackupHotupdates": ["https://cdn-a.example.com", "https://cdn-b.example.com"],
    "GPStore": "https://store.example/app"
  },
  "ProductSingle": {
    "Gate": "https://gate.example.com",
    "Hotupdate": "https://cdn.example.com",
    "BackupHotupdates": ["https://cdn-a.example.com"]
  },
  "Develop": {
    "Gate": "http://dev.example.com",
    "Hotupdate": "http://dev-cdn.example.com",
    "BackupGates": ["b1.example.com:443:x"],
    "BackupHotupdates": ["https://cdn-a.example.com"]
  }
})";

class GateConfigTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    GateConfig::Reset();
  }
  void TearDown() override {
    GateConfig::Reset();
    // The hook installed by the store test captures a local vector by reference, so it must not
    // stay installed after that test ends.
    host::UrlOpener::SetOpenURLHook({});
    ContentTest::TearDown();
  }

  void UseStage(const std::string& stage) {
    UsePackage({{"stage", stage}, {"config.json", kConfig}});
    // Reset has to come after the new package is in place, because a stage that was read once
    // stays cached even when the package changes.
    GateConfig::Reset();
    GateConfig::GetStage();
  }
};

// One stage can answer yes to several tests: ProductJapan is both production and Japan. The spaces
// and line break around it are not part of the name.
TEST_F(GateConfigTest, TheStageIsTrimmedAndTestedByNameParts) {
  UsePackage({{"stage", "  ProductJapan \r\n"}});
  EXPECT_EQ(GateConfig::GetStage(), "ProductJapan");
  EXPECT_TRUE(GateConfig::IsProduction());
  EXPECT_TRUE(GateConfig::IsJapan());
  EXPECT_FALSE(GateConfig::IsMaster());
  EXPECT_FALSE(GateConfig::IsTaiwan());
}

TEST_F(GateConfigTest, AMissingStageFileIsLookedForAgain) {
  UsePackage({});
  // An empty answer is not cached, which is why the package installed next is still consulted.
  EXPECT_EQ(GateConfig::GetStage(), "");
  UsePackage({{"stage", "Master"}});
  EXPECT_EQ(GateConfig::GetStage(), "Master");
  EXPECT_TRUE(GateConfig::IsMaster());
  UsePackage({{"stage", "Develop"}});
  EXPECT_EQ(GateConfig::GetStage(), "Master");  // cached once read
}

TEST_F(GateConfigTest, TheConfigurationIsReadOnceAndAbsentKeysHaveNoValue) {
  UseStage("ProductGlobal");
  log_.clear();
  EXPECT_EQ(GateConfig::RawGet("WindowsHotupdateUrl"), "http://desktop.example");
  EXPECT_EQ(GateConfig::GetValue("Hotupdate"), "https://cdn.example.com");
  EXPECT_EQ(GateConfig::GetValue("NoSuchKey"), std::nullopt);
  EXPECT_EQ(GateConfig::WhiteHotupdateUrl(), "https://white.example.com");
  EXPECT_EQ(GateConfig::Hosts().size(), 3u);
  EXPECT_TRUE(log_.contains("GateConfig.LoadFromJson"));
  EXPECT_TRUE(log_.contains("LoadContent   end===="));
  // The log is emptied so that a second load would show up; this lookup has to be answered from
  // the configuration already in memory.
  log_.clear();
  GateConfig::GetValue("Gate");
  EXPECT_FALSE(log_.contains("GateConfig.LoadFromJson"));
}

TEST_F(GateConfigTest, AMissingConfigurationIsReportedOnceAndReadsAsEmpty) {
  UsePackage({{"stage", "Develop"}});
  EXPECT_EQ(GateConfig::GetValue("Gate"), std::nullopt);
  EXPECT_EQ(GateConfig::GateUrl(), "");
  EXPECT_TRUE(GateConfig::Hosts().empty());
  std::size_t errors = 0;
  for (const auto& entry : log_.entries()) errors += entry.kind == log::LogKind::Error ? 1 : 0;
  // Three lookups ran against the missing file, but only the first may log an error.
  EXPECT_EQ(errors, 1u);
}

// Successive failed checks: default -> B1 -> B2 -> B3 -> default -> B1. B3 has only host and
// port, so it gives no address and the default gate answers while the counter keeps its place.
TEST_F(GateConfigTest, FailuresRotateThroughTheBackupGates) {
  UseStage("ProductGlobal");
  struct Step {
    std::string gateUrl;
    std::string backupHost;
  };
  // Each row is the state after as many failures as its index. Port 443 gives an https address and
  // port 8080 an http one.
  const Step walk[] = {
      {"https://gate.example.com:8443", ""},
      {"https://b1.example.com:443", "b1.example.com:443:x"},
      {"http://b2.example.com:8080", "b2.example.com:8080:y"},
      {"https://gate.example.com:8443", "b3.example.com:9000"},
      {"https://gate.example.com:8443", ""},
      {"https://b1.example.com:443", "b1.example.com:443:x"},
  };
  for (std::size_t failures = 0; failures < std::size(walk); ++failures) {
    if (failures > 0) GateConfig::UseNextHost();
    EXPECT_EQ(GateConfig::GateUrl(), walk[failures].gateUrl) << failures;
    EXPECT_EQ(GateConfig::GetBackupHost(), walk[failures].backupHost) << failures;
  }
  // The logged index is the running count and does not wrap. Three backups and the default make
  // four places, so 5 leaves a remainder of 1, which is B1 again.
  EXPECT_TRUE(log_.contains("Use backupHost Idx:5"));
  EXPECT_EQ(GateConfig::GateHost(), "b1.example.com");
  EXPECT_EQ(GateConfig::DefaultGateHost(), "gate.example.com");
}

TEST_F(GateConfigTest, FailuresRotateThroughTheBackupServers) {
  UseStage("ProductGlobal");
  // Unlike the gates, the default is not part of the cycle once a check has failed. With two
  // servers, failure 1 gives index 1 (cdn-b), failure 2 index 0 (cdn-a) and failure 3 index 1
  // again.
  const char* walk[] = {"https://cdn.example.com", "https://cdn-b.example.com", "https://cdn-a.example.com",
                        "https://cdn-b.example.com"};
  for (std::size_t failures = 0; failures < std::size(walk); ++failures) {
    if (failures > 0) GateConfig::UseNextCDN();
    EXPECT_EQ(GateConfig::HotUpdateUrl(), walk[failures]) << failures;
  }

  UseStage("ProductSingle");
  // With a single backup server, the first failure can only land on that one.
  GateConfig::UseNextCDN();
  EXPECT_EQ(GateConfig::HotUpdateUrl(), "https://cdn-a.example.com");
  GateConfig::UseNextHost();  // no backup gates: the default stays
  EXPECT_EQ(GateConfig::GateUrl(), "https://gate.example.com");
}

TEST_F(GateConfigTest, TheDevelopStageNeverRotates) {
  UseStage("Develop");
  for (int failure = 0; failure < 3; ++failure) {
    GateConfig::UseNextHost();
    GateConfig::UseNextCDN();
    EXPECT_EQ(GateConfig::GateUrl(), "http://dev.example.com");
    EXPECT_EQ(GateConfig::HotUpdateUrl(), "http://dev-cdn.example.com");
    EXPECT_EQ(GateConfig::GetBackupHost(), "");
    EXPECT_FALSE(GateConfig::IsUseBackup());
  }
}

TEST_F(GateConfigTest, CleaningTheCountryKeepsTheStoredOne) {
  EXPECT_EQ(GateConfig::GetCountry(), "");
  GateConfig::SetCountry("JP");
  GameVersion::state().Country = "JP";
  // Only the country in the shared state is emptied; the value SetCountry stored in the
  // preferences stays and is what GetCountry returns.
  GateConfig::CleanCountryInfo();
  EXPECT_EQ(GameVersion::state().Country, "");
  EXPECT_EQ(GateConfig::GetCountry(), "JP");
  EXPECT_EQ(store::PlayerPrefs::GetString(GateConfig::countryKey), "JP");
}

TEST_F(GateConfigTest, GotoStoreHandsTheStoreAddressToTheHost) {
  std::vector<std::string> opened;
  host::UrlOpener::SetOpenURLHook([&opened](std::string_view url) { opened.emplace_back(url); });
  UseStage("ProductGlobal");
  GateConfig::GotoStore();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app"});
  EXPECT_TRUE(log_.contains("GotoStore: https://store.example/app"));

  UseStage("Develop");  // no store address
  GateConfig::GotoStore();
  // The count is still the one from the first call, so a stage without an address opens nothing
  // and only logs.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(log_.contains("GotoStore: the stage Develop has no store address"));
}

}  // namespace
}  // namespace ashen
