// Queued loads through the loader manager, each beside a baseline measured in the same run:
//   - a queued load of a template whose bundle has three dependencies, from the request
//     through the frames that read the four bundles to the callback, then released and its
//     bundles closed; against the same template read at once with GetAsset;
//   - a queued request served by pooled loaders while the bundles stay open (the asset is
//     dropped from its cache each time), with the heap allocations per request counted;
//     against a GetAsset of an open bundle, counted the same way. What both count is the asset
//     cache's entry; the loaders themselves allocate nothing once their pools are warm;
//   - a queued request on closed bundles cancelled before its reads start: the loaders' work
//     alone (four bundle loaders queued and withdrawn), counted the same way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/resource_roots.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/bundle/codecs/scene_object_template_codec.h"
#include "platform/bundle/text_asset.h"
#include "platform/log/engine_log.h"
#include "platform/transform/wrapped_format.h"
#include "resource/asset_loader.h"
#include "resource/bundle_naming.h"
#include "resource/res_mgr.h"

namespace {

using namespace ashen;
namespace fs = std::filesystem;

const std::vector<std::string> kDeps{"a", "b", "c"};
const std::string kKnight = "Units/knight.prefab";

void writeWrapped(const fs::path& path, const bundle::BundleWriter& writer) {
  fs::create_directories(path.parent_path());
  const auto wrapped = transform::Wrap(writer.Finish());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wrapped->data()),
                                              static_cast<std::streamsize>(wrapped->size()));
}

void writePadded(const fs::path& bundles, const std::string& name, bundle::BundleWriter& writer) {
  writer.WriteFile(bundles / name,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(BundleNaming::GetBundleOffset(name))));
}

// The bundle "units" with the template "knight", needing the bundles a, b and c.
struct Content {
  fs::path root = fs::temp_directory_path() / "ashen_loader_manager_bench";

  Content() {
    log::EngineLog::SetConsoleEnabled(false);
    fs::remove_all(root);
    const fs::path bundles = root / "in-app/Bundles/Windows";
    bundle::BundleWriter rules;
    rules.Add("bundle", bundle::ObjectType::TextAsset,
              codec::ToBytes(R"([{"Dir":"units","Strategy":3},{"Dir":"a","Strategy":3},)"
                             R"({"Dir":"b","Strategy":3},{"Dir":"c","Strategy":3}])"));
    writeWrapped(bundles / "confs", rules);
    bundle::BundleWriter manifest;
    manifest.Add("AssetBundleManifest", bundle::ObjectType::Manifest,
                 bundle::BundleManifestCodec::Encode({{"units", kDeps}, {"a", {}}, {"b", {}}, {"c", {}}}));
    writeWrapped(bundles / "Windows", manifest);
    bundle::BundleWriter units;
    bundle::TemplateNode knight;
    knight.name = "Knight";
    units.Add("knight", bundle::ObjectType::SceneObjectTemplate, bundle::SceneObjectTemplateCodec::Encode(knight));
    writePadded(bundles, "units", units);
    for (const auto& dep : kDeps) {
      bundle::BundleWriter writer;
      writer.Add("part", bundle::ObjectType::TextAsset, codec::ToBytes(dep));
      writePadded(bundles, dep, writer);
    }
    bench::UseResourceRoots(root, "Windows", root / "in-app");
    ResMgr::Init();
  }
};

AssetBundleManager& manager() {
  static Content content;
  return *ResMgr::assetBundleManager();
}

void closeAll() {
  manager().UnloadBundle("units");
  for (const auto& dep : kDeps) manager().UnloadBundle(dep);
}

void BM_QueuedLoadThroughTheFrames(benchmark::State& state) {
  auto& bundles = manager();
  for (auto _ : state) {
    bool delivered = false;
    bundles.GetAssetWithLoadMethod<bundle::SceneObjectTemplate>(
        kKnight, [&delivered](const auto& asset) { delivered = asset != nullptr; }, ResourceLoadMethod::SYNC_WITH_QUEUE,
        false);
    for (int frame = 0; frame < 4 && !delivered; ++frame) ResMgr::Update();
    if (!delivered) state.SkipWithError("not delivered");
    LoadedSAssets::Release<bundle::SceneObjectTemplate>(kKnight);
    LoadedSAssets::Del<bundle::SceneObjectTemplate>(kKnight);
    closeAll();
  }
}

void BM_BaselineImmediateGetAsset(benchmark::State& state) {
  auto& bundles = manager();
  for (auto _ : state) {
    if (!bundles.GetAsset<bundle::SceneObjectTemplate>(kKnight, false)) state.SkipWithError("no asset");
    LoadedSAssets::Release<bundle::SceneObjectTemplate>(kKnight);
    LoadedSAssets::Del<bundle::SceneObjectTemplate>(kKnight);
    closeAll();
  }
}

// The bundles stay open: what is left is the loaders' own work.
template <typename Request>
void servedFromOpenBundles(benchmark::State& state, Request request) {
  auto& bundles = manager();
  bundles.LoadBundleSync("units", false, false);
  request();  // warms the pools and the request tables
  std::size_t counted = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    request();
    counted += bench::AllocationCount() - before;
  }
  state.counters["allocs/request"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
  closeAll();
}

void dropKnight() {
  LoadedSAssets::Release<bundle::SceneObjectTemplate>(kKnight);
  LoadedSAssets::Del<bundle::SceneObjectTemplate>(kKnight);
}

void BM_PooledQueuedRequestOnOpenBundles(benchmark::State& state) {
  servedFromOpenBundles(state, [] {
    manager().GetAssetWithLoadMethod<bundle::SceneObjectTemplate>(
        kKnight, [](const auto& asset) { benchmark::DoNotOptimize(asset.get()); }, ResourceLoadMethod::SYNC_WITH_QUEUE,
        false);
    dropKnight();
  });
}

void BM_QueuedRequestCancelledBeforeItsReads(benchmark::State& state) {
  auto& bundles = manager();
  closeAll();
  auto request = [&bundles] {
    const auto requestUID = bundles.GetAssetWithLoadMethod<bundle::SceneObjectTemplate>(
        kKnight, [](const auto& asset) { benchmark::DoNotOptimize(asset.get()); }, ResourceLoadMethod::SYNC_WITH_QUEUE,
        false);
    return ResMgr::CancelAssetRequest(requestUID);
  };
  request();  // warms the pools and the request tables
  std::size_t counted = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    if (!request()) state.SkipWithError("not cancelled");
    counted += bench::AllocationCount() - before;
  }
  state.counters["allocs/request"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

void BM_BaselineGetAssetOnOpenBundles(benchmark::State& state) {
  servedFromOpenBundles(state, [] {
    benchmark::DoNotOptimize(manager().GetAsset<bundle::SceneObjectTemplate>(kKnight, false).get());
    dropKnight();
  });
}

BENCHMARK(BM_QueuedLoadThroughTheFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineImmediateGetAsset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PooledQueuedRequestOnOpenBundles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineGetAssetOnOpenBundles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueuedRequestCancelledBeforeItsReads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
