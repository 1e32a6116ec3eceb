// Opening a 50 MiB bundle from a file and reading every object, beside reading the same bytes
// with plain file reads in the same run: once per object range into fresh buffers, as the
// bundle does, and once as one read of the whole file into a buffer made beforehand.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/log/engine_log.h"

namespace {

using namespace ashen::bundle;

constexpr int kTextCount = 100;
constexpr std::size_t kTextSize = 256 * 1024;
constexpr int kTextureCount = 25;
constexpr int kTextureSide = 512;  // 1 MiB of RGBA each

struct Fixture {
  std::filesystem::path path;
  std::uint64_t fileSize = 0;
  std::vector<BundleEntry> entries;
  std::uint64_t dataStart = 0;
};

const Fixture& BigBundle() {
  static const Fixture fixture = [] {
    Fixture f;
    f.path = std::filesystem::temp_directory_path() / "ashen_bundle_bench.bundle";
    BundleWriter writer;
    for (int i = 0; i < kTextCount; ++i) {
      writer.Add("text" + std::to_string(i), ObjectType::TextAsset,
                 std::vector<std::uint8_t>(kTextSize, static_cast<std::uint8_t>(i)));
    }
    const std::vector<std::uint8_t> pixels(std::size_t{kTextureSide} * kTextureSide * 4, 0x7F);
    for (int i = 0; i < kTextureCount; ++i) {
      writer.Add("texture" + std::to_string(i), ObjectType::Texture,
                 TextureCodec::EncodeRaw(kTextureSide, kTextureSide, ashen::render::TextureFormat::RGBA32, pixels));
    }
    writer.WriteFile(f.path);
    f.fileSize = std::filesystem::file_size(f.path);
    BundleSystem system;
    auto bundle = system.OpenFromFile(f.path);
    f.entries = bundle->entries();
    f.dataStart = f.fileSize;
    for (const auto& entry : f.entries) f.dataStart -= entry.size;
    return f;
  }();
  return fixture;
}

void BM_BundleOpenAndReadAllObjects(benchmark::State& state) {
  const auto& fixture = BigBundle();
  BundleSystem system;
  for (auto _ : state) {
    auto bundle = system.OpenFromFile(fixture.path);
    auto objects = bundle->LoadAllObjects();
    benchmark::DoNotOptimize(objects.data());
    if (objects.size() != fixture.entries.size()) state.SkipWithError("objects missing");
    bundle->Unload(true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.fileSize));
}

void BM_PlainReadPerObjectRange(benchmark::State& state) {
  const auto& fixture = BigBundle();
  for (auto _ : state) {
    std::FILE* file = std::fopen(fixture.path.c_str(), "rb");
    std::vector<std::vector<std::uint8_t>> objects;
    objects.reserve(fixture.entries.size());
    for (const auto& entry : fixture.entries) {
      std::vector<std::uint8_t> bytes(entry.size);
      std::fseek(file, static_cast<long>(fixture.dataStart + entry.offset), SEEK_SET);
      if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("short read");
      objects.push_back(std::move(bytes));
    }
    benchmark::DoNotOptimize(objects.data());
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.fileSize));
}

// The floor: one read of the whole file into a buffer that is already there.
void BM_PlainReadWholeFile(benchmark::State& state) {
  const auto& fixture = BigBundle();
  std::vector<std::uint8_t> bytes(fixture.fileSize);
  for (auto _ : state) {
    std::FILE* file = std::fopen(fixture.path.c_str(), "rb");
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes.data());
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.fileSize));
}

BENCHMARK(BM_PlainReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadPerObjectRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleOpenAndReadAllObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the heap between iterations, so every variant pays for its reads and
  // copies rather than for the allocator handing pages back and faulting them in again (which
  // otherwise depends on the order of frees and swamps the difference being measured).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ashen::log::EngineLog::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  BigBundle();
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove(BigBundle().path);
  benchmark::Shutdown();
  return 0;
}
