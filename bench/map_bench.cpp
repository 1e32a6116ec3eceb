// The map's hot paths, each beside a baseline measured in the same run:
// - GenMesh over 100,000 border segments, against a bare loop that writes the same 600,000
//   vertices, uvs and colours into preallocated arrays (goal: at least 0.5 of its speed);
// - ShowFog on a 1201 x 1201 grid with 10 % of the cells clear, and one paint step of a clearing
//   animation over 32 x 32 = 1,024 cells (the animation pairs every x with every y), each
//   beside a memcpy of the 2402 x 2402 fog texture; both include the texture's upload;
// - one frame of bloom at 1920 x 1080 against a single full-screen blit (on llvmpipe without a
//   GPU), each timed step ending in glFinish.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "bench/support/median_reporter.h"
#include "map/create_fog_texture.h"
#include "map/post_process_bloom.h"
#include "map/territory_gen.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/gl.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace {

using namespace ashen;

constexpr int kOutlines = 1000;
constexpr int kSide = 25;  // an outline of 4 x 25 unit steps: 100 segments
constexpr int kSegments = kOutlines * 4 * kSide;
constexpr int kVertices = kSegments * TerritoryGen::kVerticesPerSegment;
constexpr int kFogCells = 1201;
constexpr int kFogTexels = 2 * kFogCells;
constexpr int kPaintSide = 32;
constexpr int kImageWidth = 1920;
constexpr int kImageHeight = 1080;

std::int32_t Id(int x, int y) { return (x + 1) * 10000 + (y + 1); }

std::vector<std::int32_t> SquareOutline(int left, int bottom) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < kSide; ++i) ids.push_back(Id(left + i, bottom));
  for (int i = 0; i < kSide; ++i) ids.push_back(Id(left + kSide, bottom + i));
  for (int i = 0; i < kSide; ++i) ids.push_back(Id(left + kSide - i, bottom + kSide));
  for (int i = 0; i < kSide; ++i) ids.push_back(Id(left, bottom + kSide - i));
  ids.push_back(ids.front());
  return ids;
}

TerritoryLines ThreeGroupsOfSquares() {
  TerritoryLines lines(TerritoryGen::kGroupCount);
  for (int i = 0; i < kOutlines; ++i) {
    lines[static_cast<std::size_t>(i % 3)].push_back(SquareOutline((i % 40) * 30, (i / 40) * 30));
  }
  return lines;
}

void BM_GenMesh(benchmark::State& state) {
  const TerritoryLines lines = ThreeGroupsOfSquares();
  render::Mesh mesh("borders");
  for (auto _ : state) {
    TerritoryGen::GenMesh(mesh, lines, 0.2f, 0.4f, 0.9f);
    benchmark::DoNotOptimize(mesh.vertices().data());
  }
  state.counters["segments"] = kSegments;
}
BENCHMARK(BM_GenMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GenMesh_BareLoop(benchmark::State& state) {
  std::vector<glm::vec3> vertices(kVertices);
  std::vector<glm::vec2> uvs(kVertices);
  std::vector<glm::vec4> colors(kVertices);
  for (auto _ : state) {
    for (int v = 0; v < kVertices; ++v) {
      const auto f = static_cast<float>(v);
      vertices[static_cast<std::size_t>(v)] = {f, 0, f};
      uvs[static_cast<std::size_t>(v)] = {f, 1};
      colors[static_cast<std::size_t>(v)] = {0.2f, 0.4f, 0.9f, 1};
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(colors.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenMesh_BareLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

std::vector<std::int32_t> TenPercentOfTheCells() {
  std::mt19937 random(21);
  std::uniform_int_distribution<std::int32_t> index(0, kFogCells * kFogCells - 1);
  std::vector<std::int32_t> clear(kFogCells * kFogCells / 10);
  for (std::int32_t& cell : clear) cell = index(random);
  return clear;
}

void FinishGl() {
  if (render::RenderContext::Available()) glFinish();
}

void BM_ShowFog(benchmark::State& state) {
  engine::Engine engine;
  auto object = engine::GameObject::Create("Fog");
  auto* fog = object->AddComponent<CreateFogTexture>();
  fog->InitData(kFogCells, kFogCells, 30, 1);
  const std::vector<std::int32_t> clear = TenPercentOfTheCells();
  for (auto _ : state) {
    fog->ShowFog(clear);
    FinishGl();
  }
}
BENCHMARK(BM_ShowFog)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FogPaintStep(benchmark::State& state) {
  engine::Engine engine;
  auto object = engine::GameObject::Create("Fog");
  auto* fog = object->AddComponent<CreateFogTexture>();
  // A million steps of a millisecond: the animation outlasts the benchmark.
  fog->InitData(kFogCells, kFogCells, 1000, 1000);
  fog->ShowFog({});
  std::vector<std::int32_t> cells(kPaintSide);
  for (int i = 0; i < kPaintSide; ++i) cells[static_cast<std::size_t>(i)] = 100 + i;
  fog->PlayFogAnim(cells, cells, nullptr);
  const std::uint64_t before = fog->fogTexture->uploadCount();
  for (auto _ : state) {
    engine.RunFrames(1, 0.0015);  // each frame ends one step's wait: one paint and one upload
    FinishGl();
  }
  state.counters["paints/frame"] =
      static_cast<double>(fog->fogTexture->uploadCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FogPaintStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FogTexture_Memcpy(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFogTexels) * kFogTexels, 255);
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FogTexture_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

std::shared_ptr<render::Material> PostProcessMaterial() {
  const char* root = std::getenv("ASHEN_SOURCE_DIR");
  const std::filesystem::path source =
      root != nullptr ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path();
  std::ifstream in(source / "demo/bundles/Assets/BundleResources/Map/PostProcess.shader");
  std::stringstream text;
  text << in.rdbuf();
  auto material = std::make_shared<render::Material>(render::Shader::Parse("PostProcess", text.str()));
  material->SetFloat("_Threshold", 0.8f);
  material->SetFloat("_OffsetBloom", 1);
  material->SetFloat("_Intensity", 1);
  return material;
}

struct FullScreenImages {
  std::shared_ptr<render::RenderTexture> source = std::make_shared<render::RenderTexture>(kImageWidth, kImageHeight);
  std::shared_ptr<render::RenderTexture> destination =
      std::make_shared<render::RenderTexture>(kImageWidth, kImageHeight);
};

bool SkipWithoutGl(benchmark::State& state) {
  if (render::RenderContext::Available()) return false;
  state.SkipWithError("no EGL display");
  return true;
}

void BM_Bloom(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  engine::Engine engine;
  auto object = engine::GameObject::Create("Camera");
  auto* bloom = object->AddComponent<PostProcess_Bloom>();
  bloom->_material = PostProcessMaterial();
  FullScreenImages images;
  for (auto _ : state) {
    bloom->OnRenderImage(images.source, images.destination);
    glFinish();
  }
}
BENCHMARK(BM_Bloom)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Bloom_SingleBlit(benchmark::State& state) {
  if (SkipWithoutGl(state)) return;
  FullScreenImages images;
  for (auto _ : state) {
    render::Graphics::Blit(images.source, images.destination);
    glFinish();
  }
}
BENCHMARK(BM_Bloom_SingleBlit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_GenMesh_BareLoop", "BM_GenMesh", " (goal >= 0.5)");
    PrintRatio("BM_FogTexture_Memcpy", "BM_ShowFog");
    PrintRatio("BM_FogTexture_Memcpy", "BM_FogPaintStep");
    PrintRatio("BM_Bloom_SingleBlit", "BM_Bloom");
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
