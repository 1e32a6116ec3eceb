// The bundle manager's hot path and its biggest open, each beside a baseline measured in the
// same run:
//   - a GetAsset cache hit plus its Release, against a plain keyed lookup handing out a shared
//     pointer (the least any cache does);
//   - opening a 50 MiB padded bundle through the manager (LoadBundleSync) and reading every
//     object, then closing it, against reading the same file's bytes with one plain read into
//     a buffer made beforehand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/resource_roots.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/bundle/text_asset.h"
#include "platform/log/engine_log.h"
#include "platform/transform/wrapped_format.h"
#include "resource/asset_bundle_manager.h"
#include "resource/bundle_naming.h"
#include "resource/res_mgr.h"

namespace {

using namespace ashen;
namespace fs = std::filesystem;

constexpr int kObjectCount = 200;
constexpr std::size_t kObjectSize = 256 * 1024;  // 200 x 256 KiB = 50 MiB

void writeWrapped(const fs::path& path, const bundle::BundleWriter& writer) {
  fs::create_directories(path.parent_path());
  const auto wrapped = transform::Wrap(writer.Finish());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wrapped->data()),
                                              static_cast<std::streamsize>(wrapped->size()));
}

// Desktop content with the bundles "small" (one text) and "big" (50 MiB), and the resources
// initialised over it.
struct Content {
  fs::path root = fs::temp_directory_path() / "ashen_bundle_manager_bench";
  fs::path bigFile;
  std::uint64_t bigSize = 0;

  Content() {
    log::EngineLog::SetConsoleEnabled(false);
    fs::remove_all(root);
    const fs::path bundles = root / "in-app/Bundles/Windows";
    bundle::BundleWriter rules;
    rules.Add("bundle", bundle::ObjectType::TextAsset,
              codec::ToBytes(R"([{"Dir":"small","Strategy":3},{"Dir":"big","Strategy":3}])"));
    writeWrapped(bundles / "confs", rules);
    bundle::BundleWriter manifest;
    manifest.Add("AssetBundleManifest", bundle::ObjectType::Manifest,
                 bundle::BundleManifestCodec::Encode({{"small", {}}, {"big", {}}}));
    writeWrapped(bundles / "Windows", manifest);

    bundle::BundleWriter small;
    small.Add("hit", bundle::ObjectType::TextAsset, codec::ToBytes("cached"));
    small.WriteFile(bundles / "small", std::vector<std::uint8_t>(static_cast<std::size_t>(BundleNaming::GetBundleOffset("small"))));
    bundle::BundleWriter big;
    for (int i = 0; i < kObjectCount; ++i) {
      big.Add("part" + std::to_string(i), bundle::ObjectType::TextAsset,
              std::vector<std::uint8_t>(kObjectSize, static_cast<std::uint8_t>(i)));
    }
    bigFile = bundles / "big";
    big.WriteFile(bigFile, std::vector<std::uint8_t>(static_cast<std::size_t>(BundleNaming::GetBundleOffset("big"))));
    bigSize = fs::file_size(bigFile);

    bench::UseResourceRoots(root, "Windows", root / "in-app");
    ResMgr::Init();
  }
};

Content& content() {
  static Content instance;
  return instance;
}

void BM_GetAssetCacheHitAndRelease(benchmark::State& state) {
  content();
  auto& manager = *ResMgr::assetBundleManager();
  const std::string path = "Small/hit.txt";
  if (!manager.GetAsset<bundle::TextAsset>(path, false)) state.SkipWithError("no asset");
  for (auto _ : state) {
    auto asset = manager.GetAsset<bundle::TextAsset>(path, false);
    benchmark::DoNotOptimize(asset.get());
    LoadedSAssets::Release<bundle::TextAsset>(path);
  }
  LoadedSAssets::Release<bundle::TextAsset>(path);
}

void BM_BaselineKeyedLookupOfASharedPointer(benchmark::State& state) {
  std::map<std::string, std::shared_ptr<int>, std::less<>> cache{{"Small/hit.txt", std::make_shared<int>(1)}};
  const std::string path = "Small/hit.txt";
  for (auto _ : state) {
    auto found = cache.find(path)->second;
    benchmark::DoNotOptimize(found.get());
  }
}

void BM_ManagerOpenReadAllAndClose50MiB(benchmark::State& state) {
  auto& manager = *ResMgr::assetBundleManager();
  const auto size = content().bigSize;
  for (auto _ : state) {
    const auto bundle = manager.LoadBundleSync("big", false, false);
    if (!bundle) {
      state.SkipWithError("big did not open");
      break;
    }
    auto objects = bundle->LoadAllObjects();
    benchmark::DoNotOptimize(objects.data());
    manager.UnloadBundle("big");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_BaselinePlainReadOfTheSameFile(benchmark::State& state) {
  const auto& c = content();
  // Made once: the baseline pays for the read alone, not for faulting in a fresh buffer.
  std::vector<std::uint8_t> bytes(c.bigSize);
  for (auto _ : state) {
    std::FILE* file = std::fopen(c.bigFile.c_str(), "rb");
    const auto read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read != bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.bigSize));
}

BENCHMARK(BM_GetAssetCacheHitAndRelease);
BENCHMARK(BM_BaselineKeyedLookupOfASharedPointer);
BENCHMARK(BM_ManagerOpenReadAllAndClose50MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePlainReadOfTheSameFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
