#include "resource/bundle_naming.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "resource/bundle_data_config.h"
#include "resource/resource_state.h"

namespace ashen {
namespace {

// Each case names its asset under the packing rules given as the configuration text, through
// the configuration source the way the client reads it.
struct NamingCase {
  const char* what;
  const char* rules;
  const char* assetPath;
  std::string bundleName;
};

const std::string kMd5HeroesHero = "cb6225a0e016af0d4a509c6e826c3f29";
const std::string kMd5Castle = "5c546ef39bd53414df23f012d50cd112";
const std::string kMd5Network = "0ec5b9bf673a2961c3625dcf1f2d1c04";
const std::string kMd5UiShop = "03fe02b9e33415c9825175ba9903e7f3";

const NamingCase kNamingCases[] = {
    {"OneBundle: the rule's folder", R"([{"Dir":"ui","Strategy":3}])", "UI/Main/Btn.png", "ui"},
    {"no rule matches: the fallback, MD5 of the path", R"([{"Dir":"ui","Strategy":3}])", "Heroes/Hero.asset",
     kMd5HeroesHero},
    {"LastDir with MD5, two folders kept in clear", R"([{"Dir":"dynamicres/buildings","Strategy":0,"MD5":true,"Depth":2}])",
     "DynamicRes/Buildings/Castle/c1.asset", "dynamicres/buildings/" + kMd5Castle},
    {"MD5 keeping one folder", R"([{"Dir":"ldt","Strategy":2,"MD5":true,"Depth":1}])", "LDt/Framework/Net/Network.bytes",
     "ldt/" + kMd5Network},
    {"MD5 keeping more folders than the path has: bare MD5", R"([{"Dir":"ldt","Strategy":2,"MD5":true,"Depth":5}])",
     "LDt/Framework/Net/Network.bytes", kMd5Network},
    {"MD5 of the sub-folder name", R"([{"Dir":"ui","Strategy":1,"MD5":true}])", "UI/Shop/Icon.png", kMd5UiShop},
    {"a video is never packed: whole path, extension kept", R"([{"Dir":"dynamicres","Strategy":3}])",
     "DynamicRes/Video/intro.mp4", "dynamicres/video/intro.mp4"},
    {"the video exclusion matches letter case", R"([{"Dir":"dynamicres","Strategy":3}])", "dynamicres/Video/intro.mp4",
     "dynamicres"},
    {"LastDir: the asset's folder", R"([{"Dir":"","Strategy":0}])", "Prefabs/Units/Knight.prefab", "prefabs/units"},
    {"LastDir without folder or extension: the path", R"([{"Dir":"","Strategy":0}])", "README", "readme"},
    {"LastDir with the only '/' first: the path", R"([{"Dir":"","Strategy":0}])", "/Knight.prefab", "/knight"},
    {"LastDir keeps other scripts' letters", R"([{"Dir":"","Strategy":0}])", "UI/商店/Icon.png", "ui/商店"},
    {"the extension is cut at the first '.'", R"([{"Dir":"","Strategy":2}])", "UI/v1.2/a.png", "ui/v1"},
    {"SubDirOrFile: directly in the folder", R"([{"Dir":"ui","Strategy":1}])", "UI/Icon.png", "ui/icon"},
    {"SubDirOrFile: the first folder below", R"([{"Dir":"ui","Strategy":1}])", "UI/Shop/Icon.png", "ui/shop"},
    {"SubDirOrFile: deeper assets share the first folder", R"([{"Dir":"ui","Strategy":1}])", "UI/Shop/Tabs/Icon.png",
     "ui/shop"},
    {"SubDirOrFile without a folder: the path's first folder", R"([{"Dir":"","Strategy":1}])", "Heroes/Knight/a.png",
     "heroes"},
    {"SubDirOrFile without a folder, a top-level asset", R"([{"Dir":"","Strategy":1}])", "Knight.png", "knight"},
    {"SingleFile: the path", R"([{"Dir":"sounds","Strategy":2}])", "Sounds/Bgm/Main.ogg", "sounds/bgm/main"},
    {"None_Default without MD5: the path", R"([{"Dir":"sounds","Strategy":5}])", "Sounds/Bgm/Main.ogg", "sounds/bgm/main"},
    {"ByRegex with no pattern: the path", R"([{"Dir":"fx","Strategy":4}])", "FX/Fire/Big.prefab", "fx/fire/big"},
    {"ByRegex that does not match: the path", R"([{"Dir":"fx","Strategy":4,"NameStrip":"(smoke)_\\d+"}])",
     "FX/Fire/Big.prefab", "fx/fire/big"},
    {"ByRegex: every match becomes its first group", R"([{"Dir":"fx","Strategy":4,"NameStrip":"(fire)_\\d+"}])",
     "FX/Fire_1/Fire_22.prefab", "fx/fire/fire"},
    {"ByRegex over the whole path", R"([{"Dir":"fx","Strategy":4,"NameStrip":"^(fx/[^/]+)/.*$"}])",
     "FX/Fire/Big/f1.prefab", "fx/fire"},
    {"the deepest folder wins whatever the order", R"([{"Dir":"ui","Strategy":3},{"Dir":"ui/shop","Strategy":3}])",
     "UI/Shop/a.png", "ui/shop"},
    {"the shallower rule still takes the rest", R"([{"Dir":"ui","Strategy":3},{"Dir":"ui/shop","Strategy":3}])",
     "UI/Main/a.png", "ui"},
    {"an empty Dir ahead of its depth catches what reaches it",
     R"([{"Dir":"","Strategy":2},{"Dir":"ui","Strategy":3},{"Dir":"ui/shop","Strategy":3}])", "UI/Main/b.png",
     "ui/main/b"},
    {"deeper rules come before an empty Dir",
     R"([{"Dir":"","Strategy":2},{"Dir":"ui","Strategy":3},{"Dir":"ui/shop","Strategy":3}])", "UI/Shop/a.png",
     "ui/shop"},
    {"a configured Dir is lower-cased and loses its leading '/'", R"([{"Dir":"//UI/Shop","Strategy":3}])",
     "UI/Shop/a.png", "ui/shop"},
    {"rule folders match as prefixes of the path", R"([{"Dir":"ui","Strategy":3}])", "UIExtra/a.png", "ui"},
    {"SubDirOrFile counts the sub-folder from the folder's length plus one", R"([{"Dir":"ui","Strategy":1}])",
     "UIExtra/a.png", "ui/xtra"},
};

class BundleNamingTest : public ::testing::Test {
 protected:
  static void useRules(const char* rules) {
    BundleNaming::Reset();
    BundleDataConfig::SetConfigSource([text = std::string(rules)](std::string_view name) -> std::optional<std::string> {
      if (name == "bundle") return text;
      return std::nullopt;
    });
  }

  // Each test starts on fresh resources: no rules read, no configuration source.
  RunStateOwner<ResourceState> resources_;
};

TEST_F(BundleNamingTest, NamesEveryCaseOfTheTable) {
  for (const NamingCase& row : kNamingCases) {
    useRules(row.rules);
    EXPECT_EQ(BundleNaming::GetBundleName(row.assetPath), row.bundleName) << row.what << ": " << row.assetPath;
  }
}

TEST_F(BundleNamingTest, FindsTheRuleOfAPath) {
  useRules(R"([{"Dir":"ui","Strategy":3},{"Dir":"/UI/Shop","Strategy":1,"MD5":true,"Depth":1}])");
  const auto settings = BundleNaming::GetBundleSetting();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].Dir, "ui/shop");
  EXPECT_EQ(settings[0].Strategy, BundlePackStrategy::SubDirOrFile);
  EXPECT_EQ(settings[1].Dir, "ui");

  EXPECT_EQ(BundleNaming::GetBundleSetting("UI/Shop.v2/a.png").Dir, "ui/shop");  // cut at the first '.'
  EXPECT_EQ(BundleNaming::GetBundlePackStrategy("ui/main/a").Dir, "ui");
  EXPECT_EQ(&BundleNaming::GetBundlePackStrategy("heroes/hero"), &BundleDataConfig::Default());
  EXPECT_EQ(BundleDataConfig::Default().Dir, "Assets/BundleResources");
  EXPECT_EQ(BundleDataConfig::Default().Strategy, BundlePackStrategy::None_Default);
  EXPECT_TRUE(BundleDataConfig::Default().UsedMD5Name);
}

TEST_F(BundleNamingTest, NamesAssetsInsideTheirBundles) {
  EXPECT_EQ(BundleNaming::GetAssetName("UI/Main/Btn.png"), "btn");
  EXPECT_EQ(BundleNaming::GetAssetName("UI/Main/Btn.Pressed.PNG"), "btn.pressed");
  EXPECT_EQ(BundleNaming::GetAssetName("UI/v1.2/NoExtension"), "noextension");
  EXPECT_EQ(BundleNaming::GetAssetName("Top.asset"), "top");
  EXPECT_EQ(BundleNaming::GetAssetName("UI/.png"), "");
  EXPECT_EQ(BundleNaming::GetAssetName(""), "");
}

TEST_F(BundleNamingTest, OffsetCountsTheFirstAndLastCharacters) {
  EXPECT_EQ(BundleNaming::GetBundleOffset("ui"), kPaddedBundleBase + 'u' + 'i');
  EXPECT_EQ(BundleNaming::GetBundleOffset("a"), kPaddedBundleBase + 2 * 'a');
  EXPECT_EQ(BundleNaming::GetBundleOffset("ui/shop"), kPaddedBundleBase + 'u' + 'p');
  EXPECT_EQ(BundleNaming::GetBundleOffset(kMd5Castle), kPaddedBundleBase + '5' + '2');
  EXPECT_EQ(BundleNaming::GetBundleOffset(""), kPaddedBundleBase);
  // UTF-16 units: U+5546 and U+5E97; U+1F600 is the surrogate pair D83D DE00.
  EXPECT_EQ(BundleNaming::GetBundleOffset("商/店"), kPaddedBundleBase + 0x5546 + 0x5E97);
  EXPECT_EQ(BundleNaming::GetBundleOffset("\xF0\x9F\x98\x80/x"), kPaddedBundleBase + 0xD83D + 'x');
  EXPECT_EQ(BundleNaming::GetBundleOffset("x/\xF0\x9F\x98\x80"), kPaddedBundleBase + 'x' + 0xDE00);
  // Bytes that are not UTF-8 count as themselves.
  EXPECT_EQ(BundleNaming::GetBundleOffset("\xFF" "a\x80"), kPaddedBundleBase + 0xFF + 0x80);
}

TEST_F(BundleNamingTest, PathListsAndFileForms) {
  EXPECT_TRUE(BundleNaming::IsExcludePath(BundleNaming::EncodeMd5, "LDt/Framework/Init.bytes"));
  EXPECT_FALSE(BundleNaming::IsExcludePath(BundleNaming::EncodeMd5, "ldt/Framework/Init.bytes"));
  EXPECT_FALSE(BundleNaming::IsExcludePath({}, "LDt/Framework/Init.bytes"));

  EXPECT_EQ(BundleNaming::GetBundleFileForm("UI/Main/Btn.png"), BundleFileForm::Padded);
  EXPECT_EQ(BundleNaming::GetBundleFileForm("LDt/Framework/Init.bytes"), BundleFileForm::Wrapped);
  EXPECT_EQ(BundleNaming::GetBundleFileForm("Confs/bundle.txt"), BundleFileForm::Wrapped);
  EXPECT_EQ(BundleNaming::GetBundleFileForm("DynamicRes/Video/intro.mp4"), BundleFileForm::NotBundled);
  EXPECT_EQ(BundleNaming::GetBundleFileForm("dynamicres/Video/intro.mp4"), BundleFileForm::Padded);
}

}  // namespace
}  // namespace ashen
