/*
 * Drives FUIPackageMgr from load to release over small bundles built in memory, and checks what it
 * leaves in its records, its release queue and the bundle manager's reference counts. A load
 * brings in a package's description and its atlas, counts one use per call, and calls back once
 * the package is there. Removing the last use only queues the name; a later check in Update
 * releases the assets while the package object stays. Time moves through frames, so the
 * asynchronous and idle cases run uiFrame or frame before they look at the outcome.
 */
#include "ui/fui_package_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/codecs/texture_codec.h"
#include "platform/ui/tests/ui_test_support.h"
#include "resource/tests/bundle_content.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

using testing::paddedFile;
using testing::wrappedFile;

constexpr const char* kRules = R"([{"Dir":"ui","Strategy":1}])";

// The atlas name and the icon's 2 by 2 rect match the texture that addTexture writes as "atlas0";
// the package looks its texture up by that name, so the two must change together.
std::string description(const std::string& name, const std::string& id) {
  return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "atlases": ["atlas0"], "items": [
    {"id": "m0", "name": "Main", "type": "component", "width": 100, "height": 50},
    {"id": "i0", "name": "icon", "type": "image", "atlas": "atlas0", "rect": [0, 0, 2, 2]}]})";
}

void addTexture(bundle::BundleWriter& writer, const std::string& name) {
  // RGBA32 takes four bytes a pixel, so a 2 by 2 texture needs 2 * 2 * 4 = 16 bytes.
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 255);
  writer.Add(name, bundle::ObjectType::Texture,
             bundle::TextureCodec::EncodeRaw(2, 2, render::TextureFormat::RGBA32, pixels));
}

// "Bag" has a description bundle and an atlas bundle; "Icons" is listed in "fui_no_atlas" and
// keeps its texture in its description bundle; "Broken"'s description is not JSON; "Faded"'s
// atlas bundle lacks its texture.
class FUIPackageMgrTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    ui::testing::ResetUIRegistries();
    bundle::BundleWriter confs = testing::textBundle({{"bundle", kRules}, {"fui_no_atlas", R"(["Icons"])"}});
    bundle::BundleWriter bagDesc = testing::textBundle({{"bag_fui", description("Bag", "bag1")}});
    bundle::BundleWriter bagAtlas;
    addTexture(bagAtlas, "atlas0");
    bundle::BundleWriter iconsDesc = testing::textBundle({{"icons_fui", description("Icons", "icons1")}});
    addTexture(iconsDesc, "atlas0");
    bundle::BundleWriter fadedDesc = testing::textBundle({{"faded_fui", description("Faded", "faded1")}});
    // The paths show how a package name maps to its bundles: "Bag" is looked for in lower case, as
    // ui/bag_fui for the description and ui/bag_atlas for the textures.
    files_ = {
        {"Bundles/Windows/Windows", testing::manifestFile({})},
        {"Bundles/Windows/confs", wrappedFile(confs)},
        {"Bundles/Windows/ui/bag_fui", paddedFile("ui/bag_fui", bagDesc)},
        {"Bundles/Windows/ui/bag_atlas", paddedFile("ui/bag_atlas", bagAtlas)},
        {"Bundles/Windows/ui/icons_fui", paddedFile("ui/icons_fui", iconsDesc)},
        {"Bundles/Windows/ui/broken_fui", paddedFile("ui/broken_fui", testing::textBundle({{"b", "{not json"}}))},
        {"Bundles/Windows/ui/faded_fui", paddedFile("ui/faded_fui", fadedDesc)},
        {"Bundles/Windows/ui/faded_atlas", paddedFile("ui/faded_atlas", testing::textBundle({{"x", "x"}}))},
    };
    start("Windows", files_);
  }

  void TearDown() override {
    // Runs before the base TearDown, so that the packages give their bundle references back while
    // the fixture's bundle manager is still there.
    FUIPackageMgr::DisposeAll();
    ui::testing::ResetUIRegistries();
    BundleManagerTest::TearDown();
  }

  // One frame as KSGame runs it: the bundle manager, then the unload check.
  void uiFrame(double seconds = kFrame) {
    frame(seconds);
    FUIPackageMgr::Update();
  }

  // Steps in whole seconds and rounds a fraction up: runFor(2.5) runs frames for 0, 1 and 2, so
  // three seconds pass.
  void runFor(double seconds) {
    for (double run = 0; run < seconds; run += 1.0) uiFrame(1.0);
  }

  // The counter is captured by reference and must outlive the load. The callback is a shared
  // pointer because AbortSyncLoadCallback takes the same pointer that LoadPackageAsync was given.
  static PackageLoadCallback counting(int& calls) {
    return std::make_shared<const std::function<void()>>([&calls] { ++calls; });
  }

  // Needs a name that a load has already recorded. A failed load leaves a record too, with a null
  // Pkg, so callers check Pkg before they use it.
  static PkgInfo& info(const std::string& name) {
    PkgInfo* found = FUIPackageMgr::Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  static bool queued(const std::string& name) { return FUIPackageMgr::state().removedPackages.contains(name); }

  // Checks the counts and not whether the table is empty, since a bundle's record may remain after
  // its last reference is gone.
  void expectEveryReferenceGivenBack() {
    for (const auto& [name, record] : manager().bundleRefs()) EXPECT_EQ(record.RefCount, 0u) << name;
  }

  // Members are destroyed after TearDown, so the UI state still exists when DisposeAll runs.
  RunStateOwner<UiState> ui_;
  testing::ContentFiles files_;
};

TEST_F(FUIPackageMgrTest, TwoAsynchronousLoadsInFlightShareOneBundleLoadAndCallEachCallerOnce) {
  int first = 0;
  int second = 0;
  FUIPackageMgr::LoadPackageAsync("Bag", counting(first));
  FUIPackageMgr::LoadPackageAsync("Bag", counting(second));
  // One request for two calls: the second joined the load in flight instead of starting its own.
  EXPECT_EQ(manager().BundleRequestDic().size(), 1u);
  EXPECT_EQ(first + second, 0);
  for (int i = 0; i < 10; ++i) uiFrame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // A joined call still counts as a use of its own, so it takes two removes to bring this to zero.
  EXPECT_EQ(info("Bag").RefCount, 2);
  ASSERT_NE(info("Bag").Pkg, nullptr);
  EXPECT_NE(info("Bag").Pkg->GetAtlas("atlas0"), nullptr);
}

// The first caller passes no callback: the second still waits for the package.
TEST_F(FUIPackageMgrTest, ALaterCallerJoinsALoadWhoseFirstCallerDidNotWait) {
  int calls = 0;
  // A null callback is allowed: the call still starts the load and counts as a use.
  FUIPackageMgr::LoadPackageAsync("Bag", nullptr);
  FUIPackageMgr::LoadPackageAsync("Bag", counting(calls));
  EXPECT_EQ(calls, 0) << "called before the package exists";
  for (int i = 0; i < 10; ++i) uiFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(info("Bag").Pkg, nullptr);
  EXPECT_EQ(info("Bag").RefCount, 2);
}

TEST_F(FUIPackageMgrTest, AnIdlePackageReleasesItsAssetsAfterTheIntervalUnlessLoadedAgain) {
  FUIPackageMgr::LoadPackage("Bag");
  ASSERT_TRUE(info("Bag").Pkg->hasResBundle());
  FUIPackageMgr::RemovePackage("Bag");
  EXPECT_TRUE(queued("Bag"));
  runFor(20);
  FUIPackageMgr::LoadPackage("Bag");  // within the interval: the wait is cancelled
  EXPECT_FALSE(queued("Bag"));
  // 20 + 40 = 60 s since the first remove, well past the idle interval, so a wait that was not
  // cancelled would have released the assets by now.
  runFor(40);
  EXPECT_TRUE(info("Bag").Pkg->hasResBundle());

  FUIPackageMgr::RemovePackage("Bag");
  // The interval starts anew with this second remove, and 29 s is just short of it.
  runFor(29);
  EXPECT_TRUE(info("Bag").Pkg->hasResBundle());
  runFor(16);  // the next check after 30 s idle
  EXPECT_FALSE(info("Bag").Pkg->hasResBundle());
  EXPECT_NE(ui::UIPackage::GetByName("Bag"), nullptr) << "the package itself stays";
  runFor(16);
  EXPECT_FALSE(queued("Bag")) << "the check after the release drops the name";
  expectEveryReferenceGivenBack();
}

TEST_F(FUIPackageMgrTest, MoreRemovesThanLoadsKeepTheCountAtZeroAndQueueOnce) {
  FUIPackageMgr::LoadPackage("Bag");
  FUIPackageMgr::RemovePackage("Bag");
  const float removeAt = info("Bag").RemoveAt;
  // Time passes between the removes so that a RemoveAt set afresh would differ from the saved one.
  // The first remove fixes the release time, and later ones must not push it back.
  uiFrame(5.0);
  FUIPackageMgr::RemovePackage("Bag");
  FUIPackageMgr::RemovePackage("Bag");
  // One load against three removes would give 1 - 3 = -2 without the floor at zero, and the next
  // load would then not count as a use.
  EXPECT_EQ(info("Bag").RefCount, 0);
  EXPECT_EQ(FUIPackageMgr::state().removedPackages.size(), 1u);
  EXPECT_EQ(info("Bag").RemoveAt, removeAt);
}

TEST_F(FUIPackageMgrTest, APackageWithoutAtlasTakesItsTexturesFromItsDescriptionBundleAgainAfterRelease) {
  FUIPackageMgr::LoadPackage("Icons");
  ASSERT_NE(info("Icons").Pkg, nullptr);
  EXPECT_EQ(info("Icons").Pkg->resBundle()->name(), "ui/icons_fui");
  EXPECT_NE(info("Icons").Pkg->GetAtlas("atlas0"), nullptr);
  // UnloadPackage releases the assets at once, without the idle wait that RemovePackage starts.
  FUIPackageMgr::UnloadPackage("Icons");
  EXPECT_EQ(info("Icons").Pkg->GetAtlas("atlas0"), nullptr);

  FUIPackageMgr::LoadPackage("Icons");
  EXPECT_NE(info("Icons").Pkg->GetAtlas("atlas0"), nullptr);
  // No atlas bundle exists for this package, so even an attempt to load one would show up in the
  // log.
  EXPECT_FALSE(manager().IsBundleLoaded("ui/icons_atlas"));
  EXPECT_FALSE(log_.contains("ui/icons_atlas"));
}

TEST_F(FUIPackageMgrTest, AnAsynchronousLoadOfAReleasedPackageLoadsOnlyItsAtlasAndCallsBackAfterTheReload) {
  FUIPackageMgr::LoadPackage("Bag");
  FUIPackageMgr::UnloadPackage("Bag");
  // Uses frame and not uiFrame, so the bundle manager sees 60 s go by while the package manager's
  // own check does not run.
  frame(60.0);  // the bundle manager closes the idle atlas bundle
  ASSERT_FALSE(manager().IsBundleLoaded("ui/bag_atlas"));
  int calls = 0;
  FUIPackageMgr::LoadPackageAsync("Bag", counting(calls));
  // The package object outlived the unload, so its description is not requested again and the
  // atlas is the single request.
  ASSERT_EQ(manager().BundleRequestDic().size(), 1u);
  EXPECT_EQ(manager().BundleRequestDic().begin()->first, "ui/bag_atlas");
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 10; ++i) uiFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(info("Bag").Pkg->hasResBundle());
  // UnloadPackage had set the count to zero, so this load is the only use.
  EXPECT_EQ(info("Bag").RefCount, 1);
}

// Mixes the ways a reference is taken: a repeated load, a package without an atlas bundle, an
// asynchronous load whose texture is missing, and a forced reload. A path that takes one reference
// too many leaves a count above zero at the end.
TEST_F(FUIPackageMgrTest, EveryBundleReferenceIsGivenBackByDisposeAll) {
  FUIPackageMgr::LoadPackage("Bag");
  FUIPackageMgr::LoadPackage("Bag");
  FUIPackageMgr::LoadPackage("Icons");
  FUIPackageMgr::LoadPackageAsync("Faded", nullptr);
  for (int i = 0; i < 10; ++i) uiFrame();
  FUIPackageMgr::GMReloadAsset("Bag");
  FUIPackageMgr::DisposeAll();
  expectEveryReferenceGivenBack();
  EXPECT_EQ(ui::UIPackage::GetByName("Bag"), nullptr);
  EXPECT_TRUE(FUIPackageMgr::state().cachedPackages.empty());
  EXPECT_TRUE(FUIPackageMgr::state().removedPackages.empty());
  EXPECT_FALSE(FUIPackageMgr::state().noAtlasConfs.has_value());
}

TEST_F(FUIPackageMgrTest, FaultyBundlesAreLoggedAndLeaveNeutralRecords) {
  FUIPackageMgr::LoadPackage("Broken");
  EXPECT_EQ(info("Broken").Pkg, nullptr);
  EXPECT_FALSE(log_.errors().empty());

  FUIPackageMgr::LoadPackage("Missing");
  EXPECT_EQ(info("Missing").Pkg, nullptr);

  // The atlas bundle opens but holds only a text, so the package exists and is marked as failed,
  // unlike the two above, which have no package.
  FUIPackageMgr::LoadPackage("Faded");
  ASSERT_NE(info("Faded").Pkg, nullptr);
  EXPECT_TRUE(info("Faded").Pkg->atlasLoadFailed());
  FUIPackageMgr::LoadPackage("Faded");  // repaired from a fresh atlas bundle, which fails again
  EXPECT_TRUE(log_.contains("the atlas of package Faded failed to load, its resource bundle is loaded again"));
  EXPECT_EQ(info("Faded").RefCount, 2);
}

TEST_F(FUIPackageMgrTest, AnAbortedCallbackIsNotCalledWhileTheLoadGoesOn) {
  int aborted = 0;
  int kept = 0;
  // Kept in a variable because the abort has to name the very callback that was passed to the
  // load.
  const auto abortedCallback = counting(aborted);
  FUIPackageMgr::LoadPackageAsync("Bag", abortedCallback);
  FUIPackageMgr::LoadPackageAsync("Bag", counting(kept));
  FUIPackageMgr::AbortSyncLoadCallback("Bag", abortedCallback);
  for (int i = 0; i < 10; ++i) uiFrame();
  EXPECT_EQ(aborted, 0);
  EXPECT_EQ(kept, 1);
}

// The cases share one state and depend on their order: the first needs "Bag" unloaded, the second
// loads it, the third prints that single use, and the fourth releases it.
TEST_F(FUIPackageMgrTest, TheDebugCommandsReportInTheirWords) {
  struct Case {
    const char* what;
    void (*run)();
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"reload of an unknown package", [] { FUIPackageMgr::GMReloadAsset("Bag"); },
       {"GMReloadAsset Start:Bag", "This package has not been loaded!"}},
      {"reload of a loaded package",
       [] {
         FUIPackageMgr::LoadPackage("Bag");
         FUIPackageMgr::GMReloadAsset("Bag");
       },
       {"GMReloadAsset Start:Bag", "Reload assets success!", "GMReloadAsset End:Bag"}},
      {"package list", [] { FUIPackageMgr::PrintPackagesInfo(); },
       {"PkgName = Bag, RefCount = 1, Unload = False, BundleName = ui/bag_atlas"}},
      {"package list after a release",
       [] {
         FUIPackageMgr::UnloadPackage("Bag");
         FUIPackageMgr::PrintPackagesInfo();
       },
       {"PkgName = Bag, RefCount = 0, Unload = True, BundleName = "}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since the first two log the same start line and an old one would
    // satisfy the later check.
    log_.clear();
    c.run();
    for (const auto& line : c.lines) EXPECT_TRUE(log_.contains(line)) << c.what << ": " << line;
  }
}

}  // namespace
}  // namespace ashen
