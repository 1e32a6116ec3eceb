#include "resource/asset_bundle_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/codecs/sprite_atlas_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/text_asset.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "resource/res_mgr.h"
#include "resource/tests/bundle_content.h"
#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

using bundle::TextAsset;
using testing::confsFile;
using testing::manifestFile;
using testing::paddedFile;
using testing::textBundle;
using testing::wrappedFile;

constexpr const char* kRules =
    R"([{"Dir":"ui","Strategy":1},{"Dir":"prefabs","Strategy":0},{"Dir":"ldt","Strategy":3}])";
class RoutineHost final : public engine::Component {};

// Desktop content: "prefabs/units" needs "ui/shop", "ldt" is wrapped, "ui/b0".."ui/b11" are
// single-text bundles.
class AssetBundleManagerTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    files_ = {
        {"Bundles/Windows/Windows", manifestFile({{"prefabs/units", {"ui/shop"}}, {"ui/shop", {}}})},
        {"Bundles/Windows/confs", confsFile(kRules)},
        {"Bundles/Windows/ui/shop", paddedFile("ui/shop", textBundle({{"icon", "shop icon"}}))},
        {"Bundles/Windows/prefabs/units", paddedFile("prefabs/units", textBundle({{"knight", "knight"}}))},
        {"Bundles/Windows/ldt", wrappedFile(textBundle({{"network", "lua data"}}))},
    };
    for (int i = 0; i < 12; ++i) {
      const std::string name = "ui/b" + std::to_string(i);
      files_["Bundles/Windows/" + name] = paddedFile(name, textBundle({{"t", "text " + std::to_string(i)}}));
    }
  }

  void start() { BundleManagerTest::start("Windows", files_); }

  testing::ContentFiles files_;
};

TEST_F(AssetBundleManagerTest, TwoHandOutsHoldTheBundleAndItsDependencyUntilBothAreReleasedAndIdle) {
  start();
  const auto first = manager().GetAsset<TextAsset>("Prefabs/Units/Knight.prefab", false);
  const auto second = manager().GetAsset<TextAsset>("Prefabs/Units/Knight.prefab", false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->text(), "knight");
  EXPECT_EQ(LoadedSAssets::Find<TextAsset>("Prefabs/Units/Knight.prefab")->RefCount, 2u);
  EXPECT_EQ(refCount("prefabs/units"), 2u);
  EXPECT_EQ(refCount("ui/shop"), 2u);
  EXPECT_TRUE(manager().IsBundleLoaded("ui/shop"));  // opened first, as a dependency

  EXPECT_TRUE(LoadedSAssets::Release<TextAsset>("Prefabs/Units/Knight.prefab"));
  EXPECT_TRUE(LoadedSAssets::Release<TextAsset>("Prefabs/Units/Knight.prefab"));
  EXPECT_EQ(refCount("prefabs/units"), 0u);
  EXPECT_EQ(refCount("ui/shop"), 0u);
  frame(39.0);
  EXPECT_TRUE(manager().IsBundleLoaded("prefabs/units"));
  frame(1.0);  // the pass at 40 s
  EXPECT_FALSE(manager().IsBundleLoaded("prefabs/units"));
  EXPECT_FALSE(manager().IsBundleLoaded("ui/shop"));
  EXPECT_FALSE(LoadedSAssets::Contains<TextAsset>("Prefabs/Units/Knight.prefab"));
  EXPECT_FALSE(first->isValid());  // closed with its objects
  // A release after the close finds nothing; counts never go below zero.
  EXPECT_FALSE(LoadedSAssets::Release<TextAsset>("Prefabs/Units/Knight.prefab"));
}

TEST_F(AssetBundleManagerTest, ARetainBeforeTheIdleTimeRestartsIt) {
  start();
  ASSERT_TRUE(manager().GetAsset<TextAsset>("UI/B0/t.txt", false));
  LoadedSAssets::Release<TextAsset>("UI/B0/t.txt");
  frame(39.0);
  ASSERT_TRUE(LoadedSAssets::Get<TextAsset>("UI/B0/t.txt"));  // retained at 39 s
  LoadedSAssets::Release<TextAsset>("UI/B0/t.txt");
  frame(1.0);  // pass at 40 s: idle for 1 s only
  EXPECT_TRUE(manager().IsBundleLoaded("ui/b0"));
  frame(39.0);
  EXPECT_TRUE(manager().IsBundleLoaded("ui/b0"));  // no pass before 80 s
  frame(1.0);  // pass at 80 s: idle for 41 s
  EXPECT_FALSE(manager().IsBundleLoaded("ui/b0"));
}

TEST_F(AssetBundleManagerTest, APassClosesAtMostTenAndTheNextFrameClosesTheRest) {
  start();
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back("UI/B" + std::to_string(i) + "/t.txt");
    ASSERT_TRUE(manager().GetAsset<TextAsset>(paths.back(), false)) << paths.back();
    LoadedSAssets::Release<TextAsset>(paths.back());
  }
  const auto openCount = [this] {
    std::size_t open = 0;
    for (int i = 0; i < 12; ++i) open += manager().IsBundleLoaded("ui/b" + std::to_string(i)) ? 1u : 0u;
    return open;
  };
  frame(40.0);
  EXPECT_EQ(openCount(), 2u);
  frame();
  EXPECT_EQ(openCount(), 0u);
  expectBalancedAndClosedWhenIdle(paths);
}

TEST_F(AssetBundleManagerTest, ReleasesWithoutAReferenceAreLoggedAndChangeNothing) {
  start();
  manager().ReleaseBundle("nobody");
  EXPECT_TRUE(log_.contains("ReleaseBundle failed: nobody not exist!"));
  EXPECT_TRUE(manager().bundleRefs().empty());
  manager().RetainBundle("ui/b1", nullptr);
  manager().ReleaseBundle("ui/b1");
  manager().ReleaseBundle("ui/b1");
  EXPECT_TRUE(log_.contains("ReleaseBundle failed: ui/b1 refCount is zero!"));
  EXPECT_EQ(refCount("ui/b1"), 0u);
  manager().RetainBundleAsset("ui/b2", nullptr);
  EXPECT_TRUE(log_.contains("资源:ui/b2的Bundle未加载，不应该进入这里！"));
}

TEST_F(AssetBundleManagerTest, ConcurrentAsynchronousReadsOfOneBundleShareOneRead) {
  start();
  std::vector<std::pair<int, AssetBundleManager::BundlePtr>> delivered;
  manager().LoadBundleFileAsync("ui/shop", [&](const auto& bundle) { delivered.emplace_back(1, bundle); }, false, false);
  manager().LoadBundleFileAsync("ui/shop", [&](const auto& bundle) { delivered.emplace_back(2, bundle); }, false, false);
  EXPECT_EQ(manager().BundleRequestDic().size(), 1u);
  EXPECT_TRUE(delivered.empty());  // never inside the call
  frame();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].first, 1);
  EXPECT_EQ(delivered[1].first, 2);
  ASSERT_TRUE(delivered[0].second);
  EXPECT_EQ(delivered[0].second, delivered[1].second);
  EXPECT_TRUE(manager().BundleRequestDic().empty());
  // The manifest bundle, the configuration bundle and this one: a single open of "ui/shop".
  EXPECT_EQ(manager().bundleSystem().GetAllLoadedBundles().size(), 2u);
  delivered[0].second->Unload(true);
}

TEST_F(AssetBundleManagerTest, AsynchronousBundleLoadsRegisterTheBundleAndReportAMissingOne) {
  start();
  std::vector<AssetBundleManager::BundlePtr> delivered;
  manager().LoadBundleAsync("ui/shop", [&](const auto& bundle) { delivered.push_back(bundle); }, true, false);
  manager().LoadBundleAsync("ldt/missing", [&](const auto& bundle) { delivered.push_back(bundle); }, false, true);
  EXPECT_TRUE(log_.contains("LoadBundleAsync fail: ldt/missing"));
  frame();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(delivered[0]);
  EXPECT_FALSE(delivered[1]);
  EXPECT_TRUE(manager().IsBundleLoaded("ui/shop"));
  EXPECT_TRUE(manager().StaticLoadedBundles().contains("ui/shop"));
  manager().LoadBundleAsync("ui/shop", [&](const auto& bundle) { delivered.push_back(bundle); }, false, false);
  ASSERT_EQ(delivered.size(), 3u);  // open: at once
  EXPECT_EQ(delivered[2], delivered[0]);
}

TEST_F(AssetBundleManagerTest, TheRoutineYieldsAnOpenBundleOnceAndOpensAnotherWithItsDependencies) {
  start();
  const auto host = engine::GameObject::Create("Loader")->AddComponent<RoutineHost>();
  const auto shop = manager().LoadBundleSync("ui/shop", false, false);
  ASSERT_TRUE(shop);
  std::vector<AssetBundleManager::BundlePtr> yielded;
  const auto openOne = host->StartCoroutine(manager().LoadBundleCoAsync("ui/shop", [&](const auto& b) { yielded.push_back(b); }));
  EXPECT_TRUE(openOne.isDone());
  ASSERT_EQ(yielded.size(), 1u);
  EXPECT_EQ(yielded[0], shop);

  const auto lua = host->StartCoroutine(manager().LoadBundleCoAsync("ldt", [&](const auto& b) { yielded.push_back(b); }));
  for (int i = 0; i < 3 && !lua.isDone(); ++i) frame();
  EXPECT_TRUE(lua.isDone());
  ASSERT_EQ(yielded.size(), 2u);
  ASSERT_TRUE(yielded[1]);
  EXPECT_TRUE(manager().IsBundleLoaded("ldt"));

  // A padded bundle whose padded dependency is not open: both open, the dependency first.
  shop->Unload(true);
  const auto units = host->StartCoroutine(manager().LoadBundleCoAsync("prefabs/units", [&](const auto& b) { yielded.push_back(b); }));
  for (int i = 0; i < 6 && !units.isDone(); ++i) frame();
  EXPECT_TRUE(units.isDone());
  ASSERT_EQ(yielded.size(), 3u);
  ASSERT_TRUE(yielded[2]);
  EXPECT_TRUE(manager().IsBundleLoaded("ui/shop"));
  EXPECT_TRUE(manager().IsBundleLoaded("prefabs/units"));
}

TEST_F(AssetBundleManagerTest, AsynchronousAssetsComeFromTheCacheAtOnceOrAfterTheirReads) {
  start();
  std::vector<std::shared_ptr<TextAsset>> delivered;
  const auto collect = [&](const std::shared_ptr<TextAsset>& asset) { delivered.push_back(asset); };
  manager().GetAssetAsync<TextAsset>("UI/Shop/Icon.png", collect, false);
  EXPECT_TRUE(delivered.empty());
  for (int i = 0; i < 3 && delivered.empty(); ++i) frame();
  ASSERT_EQ(delivered.size(), 1u);
  ASSERT_TRUE(delivered[0]);
  EXPECT_EQ(delivered[0]->text(), "shop icon");
  EXPECT_EQ(refCount("ui/shop"), 1u);

  manager().GetAssetAsync<TextAsset>("UI/Shop/Icon.png", collect, false);
  ASSERT_EQ(delivered.size(), 2u);  // cached: exactly once, at once
  EXPECT_EQ(delivered[1], delivered[0]);
  EXPECT_EQ(LoadedSAssets::Find<TextAsset>("UI/Shop/Icon.png")->RefCount, 2u);

  manager().GetAssetAsync<TextAsset>("UI/Shop/Missing.png", collect, false);
  for (int i = 0; i < 3 && delivered.size() < 3; ++i) frame();
  ASSERT_EQ(delivered.size(), 3u);  // no such object: none, and the request still ends
  EXPECT_FALSE(delivered[2]);

  LoadedSAssets::Release<TextAsset>("UI/Shop/Icon.png");
  LoadedSAssets::Release<TextAsset>("UI/Shop/Icon.png");
  expectBalancedAndClosedWhenIdle({"UI/Shop/Icon.png"});
}

TEST_F(AssetBundleManagerTest, FinishedLoadersDeliverToEveryCallbackInOrderOrWarn) {
  start();
  const auto shop = manager().LoadBundleSync("ui/shop", false, false);
  const auto icon = shop->LoadObject<TextAsset>("icon");
  std::vector<int> order;
  AssetBundleManager::onAssetLoaderComplete<TextAsset>(
      "UI/Shop/Icon.png", "ui/shop", icon,
      {[&](const auto& asset) { order.push_back(asset == icon ? 1 : -1); }, {}, [&](const auto&) { order.push_back(2); }});
  AssetBundleManager::onAssetBundleLoaderComplete("ui/shop", shop, {[&](const auto& b) { order.push_back(b == shop ? 3 : -3); }});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  AssetBundleManager::onAssetLoaderComplete<TextAsset>("UI/Shop/None.png", "ui/shop", nullptr, {[&](const auto&) { order.push_back(4); }});
  AssetBundleManager::onAssetBundleLoaderComplete("ui/none", nullptr, {[&](const auto&) { order.push_back(5); }});
  EXPECT_EQ(order.size(), 3u);
  EXPECT_TRUE(log_.contains("LoadAsset Failed,Asset not Exist:ui/shop => UI/Shop/None.png"));
  EXPECT_TRUE(log_.contains("LoadAssetBundle Failed,Asset not Exist:ui/none"));
}

TEST_F(AssetBundleManagerTest, LuaDataIsReadThroughTheWrappedForm) {
  start();
  const auto data = manager().GetAsset<TextAsset>("LDt/Framework/Net/Network.bytes", false);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text(), "lua data");
  LoadedSAssets::Release<TextAsset>("LDt/Framework/Net/Network.bytes");
  expectBalancedAndClosedWhenIdle({"LDt/Framework/Net/Network.bytes"});
}

TEST_F(AssetBundleManagerTest, AnAssetWhoseBundleIsMissingIsLoggedWithItsRule) {
  files_.erase("Bundles/Windows/ui/shop");
  start();
  EXPECT_FALSE(manager().GetAsset<TextAsset>("UI/Shop/Icon.png", false));
  EXPECT_TRUE(log_.contains("ui/shop"));
  EXPECT_TRUE(log_.contains("UI/Shop/Icon.png"));
  EXPECT_TRUE(log_.contains("Dir=ui"));
  EXPECT_FALSE(manager().GetAsset<TextAsset>("UI/B0/none.txt", false));  // bundle open, no such asset
  EXPECT_TRUE(manager().bundleRefs().empty());
}

TEST_F(AssetBundleManagerTest, TheSpriteCacheIsKeyedByTheSpriteNameAlone) {
  const auto atlasBundle = [](std::string_view bundleName, std::string_view atlasName) {
    bundle::BundleWriter writer;
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    writer.Add("page", bundle::ObjectType::Texture,
               bundle::TextureCodec::EncodeRaw(1, 1, render::TextureFormat::RGBA32, pixel));
    render::SpriteDefinition star;
    star.textureName = "page";
    star.rect = {0, 0, 1, 1};
    writer.Add(std::string(atlasName), bundle::ObjectType::SpriteAtlas,
               bundle::SpriteAtlasCodec::Encode({{"star", star}}));
    return paddedFile(bundleName, writer);
  };
  files_["Bundles/Windows/ui/red"] = atlasBundle("ui/red", "red");
  files_["Bundles/Windows/ui/blue"] = atlasBundle("ui/blue", "blue");
  start();
  const auto red = manager().LoadSpriteSync("UI/Red/Red.spriteatlas", "star");
  const auto blue = manager().LoadSpriteSync("UI/Blue/Blue.spriteatlas", "star");
  ASSERT_TRUE(red);
  EXPECT_EQ(blue, red);  // the first atlas cached for the name
  EXPECT_FALSE(manager().IsBundleLoaded("ui/blue"));
  EXPECT_EQ(LoadedSAssets::Find<render::Sprite>("star")->RefCount, 2u);

  LoadedSAssets::Release<render::Sprite>("star");
  LoadedSAssets::Release<render::Sprite>("star");
  LoadedSAssets::Release<render::SpriteAtlas>("UI/Red/Red.spriteatlas");
  EXPECT_EQ(refCount("ui/red"), 0u);
  expectBalancedAndClosedWhenIdle({});
  EXPECT_FALSE(LoadedSAssets::Contains<render::Sprite>("star"));
}

TEST_F(AssetBundleManagerTest, ADocumentManifestBundleWithoutAManifestIsReplacedByTheInAppOne) {
  writeDoc("Bundles/Windows/Windows", wrappedFile(textBundle({{"AssetBundleManifest", "not a manifest"}})));
  start();
  EXPECT_FALSE(docExists("Bundles/Windows/Windows"));
  ASSERT_TRUE(manager().manifest());
  EXPECT_EQ(manager().GetBundleAllDeps("prefabs/units"), std::vector<std::string>{"ui/shop"});
  EXPECT_TRUE(log_.contains("Manifest is null, del local ver restart"));
}

TEST_F(AssetBundleManagerTest, TheConfigurationIsReadOnFirstUseAndAgainAfterDisposeAll) {
  start();
  EXPECT_EQ(ResMgr::GetBundleName("UI/Shop/Icon.png"), "ui/shop");
  ASSERT_TRUE(manager().GetAsset<TextAsset>("UI/Shop/Icon.png", false));
  writeDoc("Bundles/Windows/confs", confsFile(R"([{"Dir":"ui","Strategy":3}])"));
  EXPECT_EQ(ResMgr::GetBundleName("UI/Shop/Icon.png"), "ui/shop");  // cached until disposed

  ResMgr::DisposeAll();
  EXPECT_FALSE(ResMgr::assetBundleManager());
  EXPECT_FALSE(LoadedSAssets::Contains<TextAsset>("UI/Shop/Icon.png"));
  ResMgr::Init();
  EXPECT_EQ(ResMgr::GetBundleName("UI/Shop/Icon.png"), "ui");
  EXPECT_TRUE(manager().manifest());
  EXPECT_TRUE(manager().LoadedBundles().empty());
}

TEST_F(AssetBundleManagerTest, InAppBundlesOfAnApplicationPackageOpenInPlaceWhenStoredElseInflated) {
  testing::ContentFiles packaged;
  for (const auto& [path, bytes] : files_) {
    std::string android = path;
    android.replace(android.find("Windows"), 7, "Android");
    if (android.ends_with("/Windows")) android.replace(android.size() - 7, 7, "Android");
    packaged[android] = bytes;
  }
  UsePackage(packaged, {"Bundles/Android/prefabs/units"});
  ResMgr::Init();
  ASSERT_TRUE(manager().manifest());
  const auto knight = manager().GetAsset<TextAsset>("Prefabs/Units/Knight.prefab", false);
  ASSERT_TRUE(knight);
  EXPECT_EQ(knight->text(), "knight");
  AssetBundleManager::BundlePtr units;
  AssetBundleManager::BundlePtr shop;
  ASSERT_TRUE(manager().TryGetBundleFormLoaded("prefabs/units", units));
  ASSERT_TRUE(manager().TryGetBundleFormLoaded("ui/shop", shop));
  EXPECT_NE(units->description().find("game-"), std::string::npos) << units->description();  // a range of the package
  EXPECT_EQ(shop->description(), "memory");  // inflated

  std::vector<AssetBundleManager::BundlePtr> delivered;
  manager().LoadBundleFileAsync("ui/b3", [&](const auto& bundle) { delivered.push_back(bundle); }, false, false);
  frame();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(delivered[0]);
  delivered[0]->Unload(true);

  LoadedSAssets::Release<TextAsset>("Prefabs/Units/Knight.prefab");
  expectBalancedAndClosedWhenIdle({"Prefabs/Units/Knight.prefab"});
}

}  // namespace
}  // namespace ashen
