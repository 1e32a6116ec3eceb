// The UI stage's two hot paths, each with a baseline measured in the same run:
// - laying out and rasterising 1,000 lines of mixed English and Chinese text with a warm glyph
//   cache, against stb_truetype rasterising every glyph of the same lines itself (no cache);
// - drawing 2,000 images from one atlas over a 1024 x 1024 target through the stage painter
//   (the draw calls per frame are reported as a counter), against an empty stage's draw.
// Each draw ends in glFinish, so llvmpipe's work is inside the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/median_reporter.h"
#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/engine/screen.h"
#include "platform/render/gl.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/ui/font_face.h"
#include "platform/ui/g_loader.h"
#include "platform/ui/stage_painter.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"

namespace {

using namespace ashen;

constexpr int kLines = 1000;
constexpr int kImages = 2000;
constexpr int kTarget = 1024;
constexpr int kFontSize = 24;

std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back("Gold " + std::to_string(i) + " 金币 purchased 已购买");
  return lines;
}

void BM_TextLines_LayoutWarmCache(benchmark::State& state) {
  const auto face = ui::FontFace::Builtin();
  const auto lines = Lines();
  ui::GlyphCache cache;
  for (const auto& line : lines) ui::LayOutText(line, *face, face.get(), kFontSize, 0, &cache);
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(ui::LayOutText(line, *face, face.get(), kFontSize, 0, &cache));
  }
}
BENCHMARK(BM_TextLines_LayoutWarmCache)->Unit(benchmark::kMillisecond);

void BM_TextLines_StbRasterizeEach(benchmark::State& state) {
  const auto face = ui::FontFace::Builtin();
  std::vector<std::u32string> decoded;
  for (const auto& line : Lines()) decoded.push_back(ui::DecodeUtf8(line));
  for (auto _ : state) {
    for (const auto& line : decoded) {
      for (const char32_t codePoint : line) benchmark::DoNotOptimize(face->Rasterize(codePoint, kFontSize));
    }
  }
}
BENCHMARK(BM_TextLines_StbRasterizeEach)->Unit(benchmark::kMillisecond);

// 2,000 loaders of one 64 x 64 atlas image in a grid on the root.
void FillStage() {
  static bundle::BundleSystem system;
  ui::UIPackage* package = ui::UIPackage::AddPackageFromBytes(R"({"name":"Bench","id":"b1","atlases":["a"],
    "items":[{"id":"i","name":"icon","type":"image","atlas":"a","rect":[0,0,16,16]}]})");
  bundle::BundleWriter writer;
  const std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
  writer.Add("a", bundle::ObjectType::Texture, bundle::TextureCodec::EncodeRaw(64, 64, render::TextureFormat::RGBA32, pixels));
  package->ReloadAssets(system.OpenFromMemory(writer.Finish()));
  for (int i = 0; i < kImages; ++i) {
    auto loader = std::make_shared<ui::GLoader>();
    loader->SetUrl("ui://b1i");
    loader->SetPosition(static_cast<float>(i % 50) * 20.0f, static_cast<float>(i / 50) * 20.0f);
    loader->SetSize(16, 16);
    ui::UIRoot::Instance().AddChild(loader);
  }
}

void DrawStage(benchmark::State& state, bool filled) {
  if (!render::RenderContext::Available()) {
    state.SkipWithError("no EGL display");
    return;
  }
  engine::Screen::SetSize(kTarget, kTarget);
  ui::UIRoot::Instance().DisposeStage();
  ui::UIRoot::Instance().CreateStage();
  ui::UIPackage::RemoveAllPackages();
  if (filled) FillStage();
  render::RenderTexture target(kTarget, kTarget, 24);
  ui::StagePainter painter;
  int calls = 0;
  for (auto _ : state) {
    calls = painter.Draw(target);
    glFinish();
  }
  state.counters["draw_calls"] = calls;
  ui::UIRoot::Instance().DisposeStage();
  ui::UIPackage::RemoveAllPackages();
}

void BM_Stage_2000Images(benchmark::State& state) { DrawStage(state, true); }
void BM_Stage_Empty(benchmark::State& state) { DrawStage(state, false); }
BENCHMARK(BM_Stage_2000Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Empty)->Unit(benchmark::kMillisecond);

class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    printRatio("Text: stb rasterising each glyph / warm-cache layout", "BM_TextLines_StbRasterizeEach",
               "BM_TextLines_LayoutWarmCache");
    printRatio("Stage: empty stage draw / 2,000 images draw", "BM_Stage_Empty", "BM_Stage_2000Images");
  }

 private:
  void printRatio(const char* what, const char* baseline, const char* candidate) const {
    const auto b = medians_.find(baseline);
    const auto c = medians_.find(candidate);
    if (b == medians_.end() || c == medians_.end()) return;
    std::printf("%s = %.3f\n", what, b->second / c->second);
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
