// Queued and immediate requests through the loader manager over the packed test content: shared
// loaders, request numbers, cancelling, the per-frame read budget, and the balance of references
// and pooled loaders afterwards.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "resource/asset_loader.h"
#include "resource/loader_manager.h"
#include "resource/obj_pool.h"
#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

using Template = bundle::SceneObjectTemplate;
constexpr std::string_view kKnight = "Prefabs/Units/Knight.prefab";
constexpr std::string_view kFrameMaterial = "UI/Shop/Frame.mat";
constexpr auto QUEUE = ResourceLoadMethod::SYNC_WITH_QUEUE;
constexpr auto SYNC = ResourceLoadMethod::SYNC;

class LoaderManagerTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
  }
  void TearDown() override {
    loaders().setClock({});
    BundleManagerTest::TearDown();
  }

  static LoaderManager& loaders() { return LoaderManager::Instance(); }

  template <typename T>
  std::int32_t request(std::string_view path, ResourceLoadMethod method, std::vector<std::string>* delivered,
                       std::string tag) {
    AssetBundleManager::AssetCallback<T> callback;
    if (delivered) {
      callback = [delivered, tag = std::move(tag)](const std::shared_ptr<T>& asset) {
        if (asset) delivered->push_back(tag);
      };
    }
    return manager().GetAssetWithLoadMethod<T>(path, std::move(callback), method, false);
  }

  void runUntilIdle() {
    for (int i = 0; i < 10 && !loaders().AllWaitLoadedAssetBundleLoaderQueue().empty(); ++i) frame();
  }

  // No loader runs, no request is open, and every loader is back in its pool, once: none of these
  // scenarios runs more loaders of a type at a time than the pool starts with.
  void expectLoadersIdle() {
    EXPECT_TRUE(loaders().AllAssetLoaderMap().empty());
    EXPECT_TRUE(loaders().AllAssetBundleLoaderMap().empty());
    EXPECT_TRUE(loaders().AllWaitLoadedAssetBundleLoaderQueue().empty());
    EXPECT_TRUE(loaders().AssetRequestUIDMap().empty());
    EXPECT_TRUE(loaders().AssetBundleRequestUIDMap().empty());
    EXPECT_EQ(ObjPool::Instance().idleCount<AssetLoader<Template>>(), 2u);
    EXPECT_EQ(ObjPool::Instance().idleCount<AssetLoader<render::Material>>(), 2u);
    EXPECT_EQ(ObjPool::Instance().idleCount<AssetLoader<render::Texture>>(), 2u);
    EXPECT_EQ(ObjPool::Instance().idleCount<AssetBundleLoader>(), 5u);
  }

  std::vector<std::string> knightBundles() {
    std::vector<std::string> names{ResMgr::GetBundleName(kKnight)};
    for (const auto& dep : manager().GetBundleAllDeps(names.front())) names.push_back(dep);
    return names;
  }
};

TEST_F(LoaderManagerTest, TwoQueuedRequestsShareOneLoaderAndEachHoldsAReference) {
  std::vector<std::string> delivered;
  const auto first = request<Template>(kKnight, QUEUE, &delivered, "first");
  const auto second = request<Template>(kKnight, QUEUE, &delivered, "second");
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(loaders().AllAssetLoaderMap().size(), 1u);
  EXPECT_TRUE(delivered.empty());

  runUntilIdle();
  EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
  ASSERT_NE(LoadedSAssets::Find<Template>(kKnight), nullptr);
  EXPECT_EQ(LoadedSAssets::Find<Template>(kKnight)->RefCount, 2u);
  const auto bundles = knightBundles();
  ASSERT_EQ(bundles.size(), 3u);
  for (const auto& name : bundles) EXPECT_EQ(refCount(name), 2u) << name;
  EXPECT_FALSE(ResMgr::CancelAssetRequest(first));

  LoadedSAssets::Release<Template>(kKnight);
  LoadedSAssets::Release<Template>(kKnight);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(LoaderManagerTest, CancellingOneOfTwoRequestsLeavesTheOther) {
  std::vector<std::string> delivered;
  const auto first = request<Template>(kKnight, QUEUE, &delivered, "first");
  request<Template>(kKnight, QUEUE, &delivered, "second");
  EXPECT_TRUE(ResMgr::CancelAssetRequest(first));
  EXPECT_FALSE(ResMgr::CancelAssetRequest(first));

  runUntilIdle();
  EXPECT_EQ(delivered, (std::vector<std::string>{"second"}));
  EXPECT_EQ(LoadedSAssets::Find<Template>(kKnight)->RefCount, 1u);
  for (const auto& name : knightBundles()) EXPECT_EQ(refCount(name), 1u) << name;
  LoadedSAssets::Release<Template>(kKnight);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(LoaderManagerTest, CancellingEveryRequestMidwayReturnsTheLoaderAndTheReferences) {
  std::vector<std::string> delivered;
  const auto first = request<Template>(kKnight, QUEUE, &delivered, "first");
  const auto second = request<Template>(kKnight, QUEUE, &delivered, "second");
  frame();  // two of the three bundles are read
  EXPECT_EQ(loaders().AllWaitLoadedAssetBundleLoaderQueue().size(), 1u);
  EXPECT_TRUE(ResMgr::CancelAssetRequest(first));
  EXPECT_TRUE(ResMgr::CancelAssetRequest(second));

  runUntilIdle();
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(LoadedSAssets::Contains<Template>(kKnight));
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(LoaderManagerTest, AnImmediateRequestReadsAQueuedLoadInsideTheCall) {
  std::vector<std::string> delivered;
  request<Template>(kKnight, QUEUE, &delivered, "queued");
  request<Template>(kKnight, SYNC, &delivered, "now");
  EXPECT_EQ(delivered, (std::vector<std::string>{"queued", "now"}));
  expectLoadersIdle();
  LoadedSAssets::Release<Template>(kKnight);
  LoadedSAssets::Release<Template>(kKnight);
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(LoaderManagerTest, QueuedBundleReadsStartTwoPerFrame) {
  // Every look at the clock finds a millisecond more, as if each read took that long.
  double now = 0;
  loaders().setClock([&now] { return now += 0.001; });
  const std::vector<std::string> names{"ldt", "ui/shop", "ui/atlas", ResMgr::GetBundleName(kKnight), "confs"};
  std::vector<std::string> opened;
  for (const auto& name : names) {
    // The Lua and configuration bundles are stored wrapped, read through the byte path.
    const bool wrapped = name == "ldt" || name == "confs";
    manager().GetAssetBundleWithLoadMethod(
        name, QUEUE, [&opened, name](const auto& bundle) { if (bundle) opened.push_back(name); }, false, wrapped);
  }
  EXPECT_EQ(loaders().AllWaitLoadedAssetBundleLoaderQueue().size(), 5u);
  for (const std::size_t expected : {2u, 4u, 5u}) {
    frame();
    EXPECT_EQ(opened.size(), expected);
  }
  EXPECT_EQ(opened, names);
  for (const auto& name : names) manager().ReleaseBundle(name);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({});
}

TEST_F(LoaderManagerTest, AFrameWhoseReadsOverrunTheBudgetStillStartsOne) {
  double now = 0;
  loaders().setClock([&now] { return now += 0.06; });
  for (const auto* name : {"ui/atlas", "ui/shop"}) manager().GetAssetBundleWithLoadMethod(name, QUEUE, {}, false, false);
  frame();
  EXPECT_EQ(loaders().AllWaitLoadedAssetBundleLoaderQueue().size(), 1u);
  frame();
  EXPECT_TRUE(loaders().AllWaitLoadedAssetBundleLoaderQueue().empty());
  for (const auto* name : {"ui/atlas", "ui/shop"}) manager().ReleaseBundle(name);
  expectBalancedAndClosedWhenIdle({});
}

TEST_F(LoaderManagerTest, RequestNumbersThatNameNothing) {
  EXPECT_TRUE(ResMgr::CancelAssetRequest(0));
  EXPECT_TRUE(ResMgr::CancelAssetBundleRequest(0));
  EXPECT_FALSE(ResMgr::CancelAssetRequest(123456));
  EXPECT_FALSE(ResMgr::CancelAssetBundleRequest(123456));
  EXPECT_EQ(manager().GetAssetWithLoadMethod<Template>("", {}, QUEUE, false), 0);
  EXPECT_EQ(manager().GetAssetBundleWithLoadMethod("", QUEUE, {}, false, false), 0);
}

TEST_F(LoaderManagerTest, ARequestWithoutACallbackCachesTheAssetAndCannotBeCancelled) {
  const auto number = request<Template>(kKnight, QUEUE, nullptr, "");
  EXPECT_GT(number, 0);
  EXPECT_FALSE(ResMgr::CancelAssetRequest(number));
  runUntilIdle();
  ASSERT_NE(LoadedSAssets::Find<Template>(kKnight), nullptr);
  EXPECT_EQ(LoadedSAssets::Find<Template>(kKnight)->RefCount, 1u);
  LoadedSAssets::Release<Template>(kKnight);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight)});
}

TEST_F(LoaderManagerTest, ACancelledLoadThatJoinedABundleLoaderIsNeverCalledByIt) {
  std::vector<std::string> delivered;
  request<Template>(kKnight, QUEUE, &delivered, "knight");        // starts the ui/shop read
  const auto joined = request<render::Material>(kFrameMaterial, QUEUE, &delivered, "frame");  // joins it
  EXPECT_TRUE(ResMgr::CancelAssetRequest(joined));
  // The pool hands the cancelled loader out again, and it joins the same bundle loader anew.
  request<render::Material>(kFrameMaterial, QUEUE, &delivered, "frame again");

  runUntilIdle();
  EXPECT_EQ(delivered, (std::vector<std::string>{"knight", "frame again"}));
  EXPECT_EQ(LoadedSAssets::Find<render::Material>(kFrameMaterial)->RefCount, 1u);
  EXPECT_EQ(refCount("ui/shop"), 2u);
  LoadedSAssets::Release<Template>(kKnight);
  LoadedSAssets::Release<render::Material>(kFrameMaterial);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight), std::string(kFrameMaterial)});
}

TEST_F(LoaderManagerTest, ALoadCancelledWhileASharedBundleIsDeliveredIsNotCalledAndGivesBackItsReference) {
  std::vector<std::string> delivered;
  std::int32_t knight = 0;
  // The material starts the ui/shop read, the knight joins it: the material hears of it first and
  // its callback withdraws the knight, which still waits for its own bundle.
  manager().GetAssetWithLoadMethod<render::Material>(
      kFrameMaterial,
      [&](const std::shared_ptr<render::Material>& asset) {
        if (asset) delivered.push_back("frame");
        EXPECT_TRUE(ResMgr::CancelAssetRequest(knight));
      },
      QUEUE, false);
  knight = request<Template>(kKnight, QUEUE, &delivered, "knight");
  ASSERT_GT(loaders().AllWaitLoadedAssetBundleLoaderQueue().size(), 2u);

  runUntilIdle();
  EXPECT_EQ(delivered, (std::vector<std::string>{"frame"}));
  EXPECT_FALSE(LoadedSAssets::Contains<Template>(kKnight));
  EXPECT_EQ(refCount("ui/shop"), 1u);
  LoadedSAssets::Release<render::Material>(kFrameMaterial);
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({std::string(kKnight), std::string(kFrameMaterial)});
}

TEST_F(LoaderManagerTest, ACallbackThatThrowsLeavesTheLoaderInItsPool) {
  auto throwing = [](const auto&) { throw std::runtime_error("callback"); };
  EXPECT_THROW(manager().GetAssetBundleWithLoadMethod("ui/shop", SYNC, throwing, false, false), std::runtime_error);
  EXPECT_THROW(manager().GetAssetWithLoadMethod<render::Material>(kFrameMaterial, throwing, SYNC, false),
               std::runtime_error);
  expectLoadersIdle();
  manager().ReleaseBundle("ui/shop");
  LoadedSAssets::Release<render::Material>(kFrameMaterial);
  expectBalancedAndClosedWhenIdle({std::string(kFrameMaterial)});
}

TEST_F(LoaderManagerTest, AMissingAssetFailsAndReturnsItsReferences) {
  std::vector<std::string> delivered;
  request<render::Material>("UI/Shop/Missing.mat", QUEUE, &delivered, "missing");
  runUntilIdle();
  EXPECT_TRUE(delivered.empty());
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({"UI/Shop/Missing.mat"});
}

// Thousands of mixed requests over the content, with cancels and releases in between: once the
// frames have drained the queue and the idle time has passed, nothing is held anywhere.
TEST_F(LoaderManagerTest, MixedRequestsLeaveEverythingBalanced) {
  std::mt19937 random(20261222);
  std::size_t handOuts[3] = {0, 0, 0};
  std::size_t delivered = 0;
  const std::string paths[3] = {std::string(kKnight), std::string(kFrameMaterial), "UI/Shop/Icon.ppm"};
  std::vector<std::int32_t> open;
  auto issue = [&](std::size_t which, ResourceLoadMethod method) {
    std::int32_t number = 0;
    auto count = [&handOuts, &delivered, which](const auto& asset) {
      if (!asset) return;
      ++handOuts[which];
      ++delivered;
    };
    switch (which) {
      case 0: number = manager().GetAssetWithLoadMethod<Template>(paths[0], count, method, false); break;
      case 1: number = manager().GetAssetWithLoadMethod<render::Material>(paths[1], count, method, false); break;
      default: number = manager().GetAssetWithLoadMethod<render::Texture>(paths[2], count, method, false); break;
    }
    if (number != 0) open.push_back(number);
  };
  auto releaseOne = [&](std::size_t which) {
    if (handOuts[which] == 0) return;
    --handOuts[which];
    switch (which) {
      case 0: LoadedSAssets::Release<Template>(paths[0]); break;
      case 1: LoadedSAssets::Release<render::Material>(paths[1]); break;
      default: LoadedSAssets::Release<render::Texture>(paths[2]); break;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    const auto which = static_cast<std::size_t>(random() % 3);
    switch (random() % 8) {
      case 0: issue(which, SYNC); break;
      case 1:
      case 2:
      case 3: issue(which, QUEUE); break;
      case 4:
        if (!open.empty()) {
          const auto at = random() % open.size();
          ResMgr::CancelAssetRequest(open[at]);
          open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 5: releaseOne(which); break;
      case 6: frame(); break;
      default:
        if (random() % 50 == 0) frame(static_cast<double>(manager().m_unload_unused_asset_time));
        break;
    }
  }
  runUntilIdle();
  EXPECT_GT(delivered, 500u);
  for (std::size_t which = 0; which < 3; ++which) {
    while (handOuts[which] > 0) releaseOne(which);
  }
  expectLoadersIdle();
  expectBalancedAndClosedWhenIdle({paths[0], paths[1], paths[2]});
}

}  // namespace
}  // namespace ashen
