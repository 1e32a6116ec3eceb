// ResMgr's typed loads and document-file operations over the packed test content.
#include <gtest/gtest.h>

#include "resource/tests/bundle_manager_fixture.h"
#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/light.h"
#include "platform/render/render_component_types.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

// Starts the bundle manager on the packed Windows content before each test. Tests that take
// hand-outs give them back through Release, UnloadObject or UnloadSprite, and mostly finish with
// the fixture's check that the named assets are balanced and their bundles closed.
class ResMgrTypedLoadsTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
  }

  // Runs the routine's frames until it ends.
  void run(engine::Routine routine) {
    const auto handle = engine_.routines().Start(nullptr, std::move(routine));
    // Ten frames at most, so a routine that never ends fails the expectation below instead of
    // hanging the run.
    for (int i = 0; i < 10 && !handle.isDone(); ++i) frame();
    EXPECT_TRUE(handle.isDone());
  }

  // Bundles are tracked by bundle name, not by asset path, so the path is mapped first.
  bool bundleOpen(std::string_view assetPath) { return manager().IsBundleLoaded(ResMgr::GetBundleName(assetPath)); }

  // Runs frames of one second until `seconds` have passed.
  void idle(int seconds) {
    for (int i = 0; i < seconds; ++i) frame(1.0);
  }
};

TEST_F(ResMgrTypedLoadsTest, TextBytesOfAMissingTextAreEmpty) {
  // Empty bytes are the only sign of a missing text here, so a caller cannot tell it from a text
  // that is itself empty.
  EXPECT_TRUE(ResMgr::LoadTextBytes("LDt/Framework/Net/Missing.bytes", true).empty());
  const auto bytes = ResMgr::LoadTextBytes("LDt/Framework/Net/Network.bytes", true);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "return { host = \"127.0.0.1\" }\n");
  expectBalancedAndClosedWhenIdle({"LDt/Framework/Net/Network.bytes"});
}

TEST_F(ResMgrTypedLoadsTest, AnAsynchronousFontIsTheObjectOfTheImmediateLoad) {
  constexpr std::string_view kSerif = "Font/Serif.ttf";
  const auto now = ResMgr::LoadFontSync(kSerif);
  ASSERT_TRUE(now);
  std::shared_ptr<render::Font> later;
  int calls = 0;
  ResMgr::LoadFontAsync(kSerif, [&](const std::shared_ptr<render::Font>& font) {
    later = font;
    ++calls;
  });
  // The callback may arrive on a later frame, so up to five are run. The lambda writes to locals
  // by reference and therefore has to fire before the test returns.
  for (int i = 0; i < 5 && calls == 0; ++i) frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(later, now);
  // One release for the immediate load and one for the asynchronous load: both gave the same
  // object, yet each counts as its own hand-out.
  LoadedSAssets::Release<render::Font>(kSerif);
  LoadedSAssets::Release<render::Font>(kSerif);
  expectBalancedAndClosedWhenIdle({std::string(kSerif)});
}

TEST_F(ResMgrTypedLoadsTest, MovingADocumentFileReplacesTheTarget) {
  ASSERT_TRUE(ResMgr::WriteDocFile("a/source.txt", codec::AsBytes("new")));
  ASSERT_TRUE(ResMgr::WriteDocFile("b/target.txt", codec::AsBytes("old")));
  ResMgr::MoveDocFile("a/source.txt", "b/target.txt");
  EXPECT_EQ(ResMgr::ReadDocFile("b/target.txt"), codec::ToBytes("new"));
  EXPECT_EQ(ResMgr::ReadDocFile("a/source.txt"), std::nullopt);
  // The first move has already taken the source away, so this one finds nothing to move.
  ResMgr::MoveDocFile("a/source.txt", "c/target.txt");  // warned, nothing written
  EXPECT_EQ(ResMgr::ReadDocFile("c/target.txt"), std::nullopt);
}

TEST_F(ResMgrTypedLoadsTest, AQueuedSpriteIsReadThroughItsAtlas) {
  constexpr std::string_view kAtlas = "UI/Atlas/Common/Common.spriteatlas";
  std::shared_ptr<render::Sprite> moon;
  const auto number = ResMgr::LoadSpriteWithLoadMethod(kAtlas, "moon", [&](const auto& sprite) { moon = sprite; },
                                                       ResourceLoadMethod::SYNC_WITH_QUEUE);
  // A positive number means the request was queued and the callback comes in a later frame. Zero,
  // as in the second request below, means it was already served.
  EXPECT_GT(number, 0);
  for (int i = 0; i < 5 && !moon; ++i) frame();
  ASSERT_TRUE(moon);
  // Now cached under its name: served at once.
  std::shared_ptr<render::Sprite> again;
  EXPECT_EQ(ResMgr::LoadSpriteWithLoadMethod(kAtlas, "moon", [&](const auto& sprite) { again = sprite; },
                                             ResourceLoadMethod::SYNC_WITH_QUEUE),
            0);
  // No frame has run since the second request, so the callback must have been called before that
  // request returned.
  EXPECT_EQ(again, moon);
  // Sprites are given back by sprite name, once for each of the two requests. The atlas is
  // released only once, by its path, because the second request was served from the cached sprite
  // and did not go through the atlas again.
  ResMgr::UnloadSprite("moon");
  ResMgr::UnloadSprite("moon");
  LoadedSAssets::Release<render::SpriteAtlas>(kAtlas);
  expectBalancedAndClosedWhenIdle({"moon", std::string(kAtlas)});
}

TEST_F(ResMgrTypedLoadsTest, AVideoURLNamesTheDocumentCopyWhenThereIsOne) {
  // The caller passes only the part below the platform's bundle folder. On disk the file is looked
  // for under that folder, both in the document root and in the in-app root.
  const std::string relative = ResourceModule::BundlesPathRelative() + "Video/Intro.mp4";
  EXPECT_EQ(ResMgr::LoadVideoURL("Video/Intro.mp4"), ResourceModule::ProductPath() + relative);
  ASSERT_TRUE(ResMgr::WriteDocFile(relative, codec::AsBytes("video")));
  EXPECT_EQ(ResMgr::LoadVideoURL("Video/Intro.mp4"), ResourceModule::DocumentPath() + relative);
}

TEST_F(ResMgrTypedLoadsTest, APictureFileThatIsMissingOrNoPictureGivesNoTexture) {
  // This function takes a full path, while WriteDocFile takes one relative to the document folder,
  // hence the prefix here and not there.
  EXPECT_EQ(ResMgr::GetTexture2DByFullPath(ResourceModule::DocumentPath() + "none.png"), nullptr);
  ASSERT_TRUE(ResMgr::WriteDocFile("avatar.png", codec::AsBytes("not a picture")));
  EXPECT_EQ(ResMgr::GetTexture2DByFullPath(ResourceModule::DocumentPath() + "avatar.png"), nullptr);
}

TEST_F(ResMgrTypedLoadsTest, APrefabBecomesSceneObjects) {
  engine::GameObject* knight = ResMgr::InstantiatePrefab("Prefabs/Units/Knight.prefab");
  ASSERT_NE(knight, nullptr);
  EXPECT_NE(knight->transform().Find("Shadow"), nullptr);
  // A missing prefab gives null and takes nothing that needs giving back, so the single
  // UnloadObject below answers only the successful call.
  EXPECT_EQ(ResMgr::InstantiatePrefab("Prefabs/Units/Nobody.prefab"), nullptr);
  ResMgr::UnloadObject("Prefabs/Units/Knight.prefab");
  expectBalancedAndClosedWhenIdle({"Prefabs/Units/Knight.prefab"});
}

TEST_F(ResMgrTypedLoadsTest, APrefabsComponentsAreMadeByClassNameAndUnregisteredOnesLeftOut) {
  // Components are made while the prefab is instantiated, so the classes must be registered before
  // that call.
  engine::ComponentFactory::Of(engine::Engine::Current()).Register(render::RenderComponentTypes());
  engine::GameObject* knight = ResMgr::InstantiatePrefab("Prefabs/Units/Knight.prefab");
  ASSERT_NE(knight, nullptr);
  EXPECT_TRUE(knight->components().empty()) << "no class is registered as Image";
  // The Light on the child is still made, which shows that an unregistered class on the parent is
  // skipped without stopping the rest of the prefab.
  EXPECT_NE(knight->transform().Find("Shadow")->gameObject().GetComponent<render::Light>(), nullptr);
  ResMgr::UnloadObject("Prefabs/Units/Knight.prefab");
}

TEST_F(ResMgrTypedLoadsTest, ALoadPrefabRoutineLoadsTheTemplateOnceAndEnds) {
  constexpr std::string_view kKnight = "Prefabs/Units/Knight.prefab";
  run(ResMgr::LoadPrefab(std::string(kKnight)));
  const auto* entry = LoadedSAssets::Find<bundle::SceneObjectTemplate>(kKnight);
  ASSERT_NE(entry, nullptr);
  // The routine leaves one hand-out behind even though it returns no object, so whoever runs it
  // owes one UnloadObject.
  EXPECT_EQ(entry->RefCount, 1u);
  ResMgr::UnloadObject(kKnight);
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(ResMgrTypedLoadsTest, ALoadPrefabCoAsyncRoutineOpensTheBundleWithoutReadingTheTemplate) {
  constexpr std::string_view kKnight = "Prefabs/Units/Knight.prefab";
  bool called = false;
  run(ResMgr::LoadPrefabCoAsync(std::string(kKnight), [&](const auto&) { called = true; }));
  EXPECT_TRUE(bundleOpen(kKnight));
  // The routine has ended, yet there is no cache entry and the callback has not run. Code that
  // waits for this callback to learn that the bundle is open would wait in vain; the end of the
  // routine is the signal.
  EXPECT_FALSE(LoadedSAssets::Contains<bundle::SceneObjectTemplate>(kKnight));
  EXPECT_FALSE(called);
  // A template read now comes from the open bundle.
  EXPECT_NE(ResMgr::LoadPrefabSync(kKnight), nullptr);
  ResMgr::UnloadObject(kKnight);
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(ResMgrTypedLoadsTest, LoadingAllOfABundleReadsEveryObjectAndTakesNoReference) {
  constexpr std::string_view kIcon = "UI/Shop/Icon.ppm";
  const std::string bundleName = ResMgr::GetBundleName(kIcon);
  ResMgr::LoadBundleAllAsset(bundleName);
  AssetBundleManager::BundlePtr shop;
  ASSERT_TRUE(manager().TryGetBundleFormLoaded(bundleName, shop));
  // Every object was read and is kept by the bundle, held by nobody else.
  EXPECT_EQ(shop->ReleaseUnusedObjects(), shop->entries().size());
  // Keeps the equality above from being met by a bundle that holds nothing but the icon.
  EXPECT_GT(shop->entries().size(), 1u);
  EXPECT_EQ(refCount(bundleName), 0u);
  ResMgr::LoadBundleAllAsset("no-such-bundle");  // logged, nothing opened
  EXPECT_FALSE(manager().IsBundleLoaded("no-such-bundle"));
}

// With NeedDisposeLua the game data's hand-out is given back at once: its bundle closes one idle
// time later. Without, the hand-out keeps it open.
TEST_F(ResMgrTypedLoadsTest, GameDataReleasedForLuaLetsItsBundleCloseWhenIdle) {
  constexpr std::string_view kUnits = "Data/Units.bytes";
  struct Case {
    bool needDisposeLua;
    std::uint32_t handOuts;
    bool openAfterIdle;
  };
  // The first case ends with bundle and cache entry gone, so the second starts from a fresh load.
  // In the other order, the hand-out kept by the false case would still be counted when the true
  // case checks for 0.
  for (const Case& c : {Case{true, 0u, false}, Case{false, 1u, true}}) {
    ResMgr::state().NeedDisposeLua = c.needDisposeLua;
    const auto bytes = ResMgr::LoadGameData("Units.bytes");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "units: 3\n");
    const auto* entry = LoadedSAssets::Find<bundle::TextAsset>(kUnits);
    // The entry is still found when its count is 0: giving back the last hand-out does not drop it
    // from the cache at once. It goes when the bundle closes, as the last check of the loop shows.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->RefCount, c.handOuts);
    // After 39 one-second frames the bundle must still be open in both cases. Another 42 bring the
    // total to 81, by which time a bundle without hand-outs has closed.
    idle(39);
    EXPECT_TRUE(bundleOpen(kUnits)) << "before the idle time, NeedDisposeLua " << c.needDisposeLua;
    idle(42);
    EXPECT_EQ(bundleOpen(kUnits), c.openAfterIdle) << "NeedDisposeLua " << c.needDisposeLua;
    EXPECT_EQ(LoadedSAssets::Contains<bundle::TextAsset>(kUnits), c.openAfterIdle);
  }
  // Only the second case still holds a hand-out, so a single release settles the whole loop.
  LoadedSAssets::Release<bundle::TextAsset>(kUnits);
  expectBalancedAndClosedWhenIdle({std::string(kUnits)});
}

TEST_F(ResMgrTypedLoadsTest, AShaderVariantCollectionComesFromTheInAppCopyWhenTheDocumentCopyIsCorrupt) {
  constexpr std::string_view kWarmup = "Shaders/Warmup.shadervariants";
  const std::string document = ResourceModule::BundlesPathRelative() + ResMgr::GetBundleName(kWarmup);
  // Puts unreadable bytes where the document copy of this bundle belongs, so the load meets them
  // before the in-app copy.
  ASSERT_TRUE(ResMgr::WriteDocFile(document, codec::AsBytes("not a bundle")));
  const auto collection = ResMgr::LoadShaderVariant(kWarmup);
  ASSERT_NE(collection, nullptr);
  ASSERT_EQ(collection->variants().size(), 1u);
  EXPECT_EQ(collection->variants()[0].shaderName, "UI/Default");
  // The load also deleted the corrupt document copy, so later loads no longer run into it.
  EXPECT_EQ(ResMgr::ReadDocFile(document), std::nullopt);
  LoadedSAssets::Release<render::ShaderVariantCollection>(kWarmup);
  expectBalancedAndClosedWhenIdle({std::string(kWarmup)});
}

// Reloading the resources closes every bundle with its objects, so no cache may keep handing
// out what was read before.
TEST_F(ResMgrTypedLoadsTest, ReloadingTheResourcesForgetsTheShaderVariantsReadBefore) {
  constexpr std::string_view kWarmup = "Shaders/Warmup.shadervariants";
  const auto before = ResMgr::LoadShaderVariant(kWarmup);
  ASSERT_NE(before, nullptr);
  ResMgr::DisposeAll();
  ResMgr::Init();
  // The shared pointer keeps the old object in memory but not usable: closing its bundle made it
  // invalid. Code that keeps such a pointer across a reload has to load again.
  EXPECT_FALSE(before->isValid());
  const auto after = ResMgr::LoadShaderVariant(kWarmup);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->isValid());
  EXPECT_EQ(after->variants().size(), 1u);
  // One release for two loads, because the hand-out of the first was dropped with everything else
  // in DisposeAll.
  LoadedSAssets::Release<render::ShaderVariantCollection>(kWarmup);
  expectBalancedAndClosedWhenIdle({std::string(kWarmup)});
}

}  // namespace
}  // namespace ashen
