#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_editor.h"
#include "resource/bundle_naming.h"
#include "resource/resource_state.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

// A configuration bundle made of named texts, counting how often each is read.
class BundleConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BundleDataConfig::SetConfigSource([this](std::string_view name) -> std::optional<std::string> {
      ++reads_[std::string(name)];
      const auto found = texts_.find(std::string(name));
      if (found == texts_.end()) return std::nullopt;
      return found->second;
    });
  }

  std::size_t linesContaining(const std::string& text) const { return log_.count(text); }

  // Each test starts on fresh resources: no rules read, no configuration source.
  RunStateOwner<ResourceState> resources_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, int> reads_;
  testing::LogCapture log_;
};

TEST_F(BundleConfigTest, ReadsEveryMemberAndDefaultsTheOptionalOnes) {
  const auto rules = BundleEditor::ParseConf(R"([
    {"Dir": "DynamicRes/Buildings", "Strategy": 0, "MD5": true, "NameStrip": "", "Depth": 2, "Ignores": ["x"]},
    {"Dir": "fx", "Strategy": 4, "NameStrip": "(fire)_\\d+"},
    {"Dir": "", "Strategy": 2, "MD5": null, "NameStrip": null, "Depth": null}
  ])");
  ASSERT_TRUE(rules);
  std::vector<BundleDataSetting> expected(3);
  expected[0].Dir = "DynamicRes/Buildings";
  expected[0].Strategy = BundlePackStrategy::LastDir;
  expected[0].UsedMD5Name = true;
  expected[0].KeepDepth = 2;
  expected[1].Dir = "fx";
  expected[1].Strategy = BundlePackStrategy::ByRegex;
  expected[1].SingleNameStrip = "(fire)_\\d+";
  expected[2].Strategy = BundlePackStrategy::SingleFile;
  EXPECT_EQ(*rules, expected);
  EXPECT_TRUE(log_.texts().empty());
}

TEST_F(BundleConfigTest, SkipsAndLogsEachMalformedRuleAndKeepsTheOthers) {
  const auto rules = BundleEditor::ParseConf(R"([
    {"Dir": "a", "Strategy": 3},
    42,
    {"Strategy": 3},
    {"Dir": 7, "Strategy": 3},
    {"Dir": "b"},
    {"Dir": "b", "Strategy": -1},
    {"Dir": "b", "Strategy": 6},
    {"Dir": "b", "Strategy": 1.5},
    {"Dir": "b", "Strategy": "3"},
    {"Dir": "b", "Strategy": 3, "MD5": "yes"},
    {"Dir": "b", "Strategy": 3, "NameStrip": 5},
    {"Dir": "b", "Strategy": 3, "Depth": 1.5},
    {"Dir": "b", "Strategy": 3, "Depth": 4294967296},
    {"Dir": "b", "Strategy": 4, "NameStrip": "(unclosed"},
    {"Dir": "b", "Strategy": 4, "NameStrip": "no group"},
    {"Dir": "z", "Strategy": 2}
  ])");
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 2u);
  EXPECT_EQ((*rules)[0].Dir, "a");
  EXPECT_EQ((*rules)[1].Dir, "z");
  EXPECT_EQ(linesContaining("skipped"), 14u);
  for (int index = 1; index <= 14; ++index) {
    EXPECT_EQ(linesContaining("Packing rule " + std::to_string(index) + " of \"bundle\" skipped"), 1u) << index;
  }
  EXPECT_EQ(linesContaining("\"NameStrip\" has no capture group"), 1u);
}

TEST_F(BundleConfigTest, RefusesATextThatIsNotAnArrayOfRules) {
  for (const char* text : {"", "not json", "{\"Dir\": \"ui\"}", "[{\"Dir\": \"ui\", \"Strategy\": 3}", "3"}) {
    EXPECT_FALSE(BundleEditor::ParseConf(text)) << text;
  }
  EXPECT_TRUE(BundleEditor::ParseConf("\xEF\xBB\xBF[]"));  // an editor's byte order mark
}

TEST_F(BundleConfigTest, ReadsTheRulesOnceUntilReset) {
  texts_["bundle"] = R"([{"Dir":"ui","Strategy":3}])";
  EXPECT_EQ(BundleNaming::GetBundleName("UI/a.png"), "ui");
  EXPECT_EQ(BundleNaming::GetBundleName("UI/b.png"), "ui");
  EXPECT_EQ(reads_["bundle"], 1);

  texts_["bundle"] = R"([{"Dir":"ui","Strategy":2}])";  // a hot update brought new rules
  EXPECT_EQ(BundleNaming::GetBundleName("UI/a.png"), "ui");
  BundleNaming::Reset();
  EXPECT_EQ(BundleNaming::GetBundleName("UI/a.png"), "ui/a");
  EXPECT_EQ(reads_["bundle"], 2);
}

TEST_F(BundleConfigTest, AMissingOrBrokenConfigurationFailsEveryLookupUntilItIsThere) {
  EXPECT_THROW(BundleNaming::GetBundleName("UI/a.png"), BundleConfigError);
  texts_["bundle"] = "[{\"Dir\":";
  EXPECT_THROW(BundleNaming::GetBundleName("UI/a.png"), BundleConfigError);
  texts_["bundle"] = R"([{"Dir":"ui","Strategy":3}])";
  EXPECT_EQ(BundleNaming::GetBundleName("UI/a.png"), "ui");

  BundleNaming::Reset();
  BundleDataConfig::SetConfigSource(nullptr);
  EXPECT_THROW(BundleNaming::GetBundleSetting(), BundleConfigError);
}

TEST_F(BundleConfigTest, ReadsTheFileToBundleMap) {
  texts_["filetobundle"] = R"({"LDt/Init.bytes": "ldt/init", "LDt/Bad.bytes": 3, "UI/a.png": "ui"})";
  const auto& map = BundleDataConfig::LuaFileMap();
  const BundleDataConfig::FileToBundleMap expected = {{"LDt/Init.bytes", "ldt/init"}, {"UI/a.png", "ui"}};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(linesContaining("File LDt/Bad.bytes of \"filetobundle\" skipped"), 1u);
  EXPECT_EQ(&BundleDataConfig::LuaFileMap(), &map);
  EXPECT_EQ(reads_["filetobundle"], 1);

  BundleNaming::Reset();
  texts_["filetobundle"] = "[]";
  EXPECT_THROW(BundleDataConfig::LuaFileMap(), BundleConfigError);
  texts_.erase("filetobundle");
  EXPECT_THROW(BundleDataConfig::LuaFileMap(), BundleConfigError);
}

}  // namespace
}  // namespace ashen
