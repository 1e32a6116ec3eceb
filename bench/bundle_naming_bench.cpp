// GetBundleName over 100,000 asset paths of the game's kinds, under a packing configuration of
// the game's shape, against a bare MD5 of the same paths measured in the same run: the MD5 that
// the naming itself uses (HashUtil) and a one-shot OpenSSL digest with the algorithm fetched
// once, written as hex. Every rule names its bundles by MD5 (only the few videos are not hashed),
// so the difference to HashUtil is the cost of the naming proper: the exclusion check, cutting the
// extension, lower-casing, the rule lookup and the strategy. The same rules naming in clear give
// the naming's cost without any hashing, as a cross-check.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/median_reporter.h"
#include "platform/codec/bytes.h"
#include "platform/codec/hex.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_naming.h"
#include "resource/hash_util.h"

namespace {

constexpr std::size_t kPathCount = 100'000;

constexpr const char* kPackingRules = R"([
  {"Dir": "ui", "Strategy": 1, "MD5": true},
  {"Dir": "ui/atlas", "Strategy": 1, "MD5": true},
  {"Dir": "prefabs", "Strategy": 0, "MD5": true},
  {"Dir": "heroes", "Strategy": 1, "MD5": true},
  {"Dir": "dynamicres/buildings", "Strategy": 0, "MD5": true, "Depth": 2},
  {"Dir": "dynamicres/singlebundles", "Strategy": 2, "MD5": true, "Depth": 2},
  {"Dir": "dynamicres", "Strategy": 0, "MD5": true, "Depth": 1},
  {"Dir": "ldt", "Strategy": 0, "MD5": true, "Depth": 1},
  {"Dir": "effects", "Strategy": 4, "NameStrip": "^(effects/[^/]+)/.*$", "MD5": true},
  {"Dir": "maps", "Strategy": 0, "MD5": true},
  {"Dir": "shader", "Strategy": 3, "MD5": true},
  {"Dir": "sounds", "Strategy": 2, "MD5": true},
  {"Dir": "confs", "Strategy": 3, "MD5": true}
])";

// Paths as game code writes them: mixed case, an extension, two to five segments. Unmatched
// folders ("Misc") fall back to the MD5 default rule; videos are excluded from packing.
std::vector<std::string> assetPaths() {
  static const char* const kPackages[] = {"Main", "Shop", "Battle", "Alliance", "Mail", "Chat", "World", "Hero"};
  static const char* const kNames[] = {"Btn", "Icon", "Frame", "Bg", "Banner", "Knight", "Archer", "Castle", "Tower"};
  static const char* const kFolders[] = {"Castle", "Farm", "Barracks", "Wall", "Mine", "Market"};
  static const char* const kModules[] = {"Framework/Net", "Framework/UI", "Game/Battle", "Game/World", "Config/Tables"};
  std::mt19937 random(2026);
  auto pick = [&](const auto& list) -> std::string { return list[random() % std::size(list)]; };
  auto number = [&] { return std::to_string(random() % 1000); };
  std::vector<std::string> paths;
  paths.reserve(kPathCount);
  while (paths.size() < kPathCount) {
    switch (random() % 10) {
      case 0: paths.push_back("UI/" + pick(kPackages) + "/" + pick(kNames) + "_" + number() + ".png"); break;
      case 1: paths.push_back("UI/Atlas/" + pick(kPackages) + "/" + pick(kNames) + ".spriteatlas"); break;
      case 2: paths.push_back("Prefabs/Units/" + pick(kNames) + "_" + number() + ".prefab"); break;
      case 3: paths.push_back("Heroes/" + pick(kNames) + number() + "/Model.asset"); break;
      case 4: paths.push_back("DynamicRes/Buildings/" + pick(kFolders) + "/" + pick(kNames) + "_" + number() + ".asset"); break;
      case 5: paths.push_back("DynamicRes/SingleBundles/" + pick(kFolders) + "/b" + number() + ".prefab"); break;
      case 6: paths.push_back("LDt/" + pick(kModules) + "/" + pick(kNames) + number() + ".bytes"); break;
      case 7: paths.push_back("Effects/" + pick(kFolders) + "/Hit/fx_" + number() + ".prefab"); break;
      case 8: paths.push_back("Misc/" + pick(kPackages) + "/" + pick(kNames) + number() + ".asset"); break;
      default: paths.push_back(random() % 50 == 0 ? "DynamicRes/Video/intro" + number() + ".mp4"
                                                  : "Maps/Region" + number() + "/Tile.asset");
    }
  }
  return paths;
}

const std::vector<std::string>& paths() {
  static const std::vector<std::string> all = assetPaths();
  return all;
}

// The game's rules, or the same rules naming every bundle in clear (the naming without its MD5).
void useGameRules(bool md5Names = true) {
  std::string rules = kPackingRules;
  for (auto at = rules.find("true"); !md5Names && at != std::string::npos; at = rules.find("true", at)) {
    rules.replace(at, 4, "false");
  }
  ashen::BundleNaming::Reset();
  ashen::BundleDataConfig::SetConfigSource([rules](std::string_view) -> std::optional<std::string> { return rules; });
}

void BM_GetBundleName_ClearNames(benchmark::State& state) {
  useGameRules(false);
  for (auto _ : state) {
    for (const auto& path : paths()) benchmark::DoNotOptimize(ashen::BundleNaming::GetBundleName(path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPathCount));
}

void BM_GetBundleName(benchmark::State& state) {
  useGameRules();
  for (const auto& path : paths()) benchmark::DoNotOptimize(ashen::BundleNaming::GetBundleName(path));  // warm
  for (auto _ : state) {
    for (const auto& path : paths()) benchmark::DoNotOptimize(ashen::BundleNaming::GetBundleName(path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPathCount));
}

void BM_Md5_HashUtil(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& path : paths()) benchmark::DoNotOptimize(ashen::HashUtil::StringMD5(path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPathCount));
}

void BM_Md5_BareEvp(benchmark::State& state) {
  EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  std::array<char, 32> hex{};
  for (auto _ : state) {
    for (const auto& path : paths()) {
      unsigned int size = 0;
      EVP_Digest(path.data(), path.size(), digest.data(), &size, md5, nullptr);
      ashen::codec::WriteHex(ashen::codec::ByteView(digest.data(), size), hex.data());
      benchmark::DoNotOptimize(hex);
    }
  }
  EVP_MD_free(md5);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPathCount));
}

BENCHMARK(BM_Md5_BareEvp)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5_HashUtil)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetBundleName)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetBundleName_ClearNames)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints the console report, then the naming's cost against each baseline from the medians.
class RatioReporter : public ashen::bench::MedianReporter {
 public:
  bool ReportContext(const Context& context) override {
    std::size_t hashed = 0;
    useGameRules();
    for (const auto& path : paths()) hashed += ashen::BundleNaming::GetBundleName(path).size() >= 32 ? 1u : 0u;
    std::printf("%zu asset paths, %zu of them named by MD5\n", paths().size(), hashed);
    return MedianReporter::ReportContext(context);
  }

  void Finalize() override {
    MedianReporter::Finalize();
    const auto naming = medians_.find("BM_GetBundleName");
    if (naming == medians_.end()) return;
    for (const char* baseline : {"BM_Md5_HashUtil", "BM_Md5_BareEvp"}) {
      const auto found = medians_.find(baseline);
      if (found == medians_.end()) continue;
      const double overheadNs = (naming->second - found->second) * 1e6 / static_cast<double>(kPathCount);
      std::printf("GetBundleName / %s = %.2f (naming overhead %.0f ns per path)\n", baseline,
                  naming->second / found->second, overheadNs);
    }
    const auto clear = medians_.find("BM_GetBundleName_ClearNames");
    if (clear != medians_.end()) {
      std::printf("GetBundleName without MD5 names: %.0f ns per path\n", clear->second * 1e6 / static_cast<double>(kPathCount));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
