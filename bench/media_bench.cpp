// Video and skeletal animation, each beside a baseline measured in the same run:
// - a 750 x 1334 H.264 clip (made by the ffmpeg program at start-up; the benchmark is skipped
//   without it) played through the video player into a render texture of its size, every picture
//   decoded, scaled to RGBA and uploaded, against the ffmpeg program decoding the same file to null
//   output (goal: at least 0.8 of its pictures per second);
// - 100 figures of 30 bones posed in one frame (keys sampled, world transforms chained), against a
//   bare loop composing and chaining the same 3,000 transforms from fixed values.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/median_reporter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/media/video_player.h"
#include "platform/render/gl.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/skeleton/skeleton_model.h"
#include "platform/skeleton/skeleton_pose.h"

namespace {

using namespace ashen;

constexpr int kWidth = 750;
constexpr int kHeight = 1334;
constexpr int kPictures = 150;
constexpr int kFigures = 100;
constexpr int kBones = 30;

const std::filesystem::path& ClipPath() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / ("ashen_media_bench_" + std::to_string(::getpid()) + ".mp4");
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + ":rate=30 -frames:v " + std::to_string(kPictures) +
                                " -c:v libx264 -pix_fmt yuv420p " + file.string();
    return std::system(command.c_str()) == 0 ? file : std::filesystem::path();
  }();
  return path;
}

bool SkipWithoutClip(benchmark::State& state) {
  if (ClipPath().empty()) {
    state.SkipWithError("no ffmpeg program to make the clip");
    return true;
  }
  if (!render::RenderContext::Available()) {
    state.SkipWithError("no EGL display");
    return true;
  }
  return false;
}

void BM_Video_PlayerIntoRenderTexture(benchmark::State& state) {
  if (SkipWithoutClip(state)) return;
  engine::Engine engine;
  auto object = engine::GameObject::Create("Video");
  auto* player = object->AddComponent<media::VideoPlayer>();
  player->skipOnDrop = false;
  player->SetTargetTexture(std::make_shared<render::RenderTexture>(kWidth, kHeight));
  player->SetUrl(ClipPath().string());
  for (auto _ : state) {
    player->Play();
    while (player->isPlaying()) engine.Step(1.0 / 30.0);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(kPictures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Video_PlayerIntoRenderTexture)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

void BM_Video_FfmpegProgramToNull(benchmark::State& state) {
  if (SkipWithoutClip(state)) return;
  const std::string command = "ffmpeg -v error -i " + ClipPath().string() + " -f null -";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(kPictures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Video_FfmpegProgramToNull)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

// A chain of 30 bones, each keyed to swing, stretch and move over a second.
std::shared_ptr<const skeleton::SkeletonModel> ChainModel() {
  nlohmann::json bones = nlohmann::json::array();
  nlohmann::json timelines = nlohmann::json::object();
  for (int i = 0; i < kBones; ++i) {
    const std::string name = "b" + std::to_string(i);
    nlohmann::json bone{{"name", name}, {"x", 1.0}, {"rotation", 3.0 * i}};
    if (i > 0) bone["parent"] = "b" + std::to_string(i - 1);
    bones.push_back(bone);
    timelines[name] = {
        {"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 0.5}, {"angle", 20}}, {{"time", 1}, {"angle", 0}}}},
        {"translate", {{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1}, {"x", 0.1}, {"y", 0.2}}}},
        {"scale", {{{"time", 0}, {"x", 1}, {"y", 1}}, {{"time", 1}, {"x", 1.1}, {"y", 0.9}}}}};
  }
  const nlohmann::json data{{"bones", bones}, {"animations", {{"swing", {{"bones", timelines}}}}}};
  return skeleton::ReadSkeletonModel(data, {}, "chain");
}

void BM_Skeleton_Pose100Figures(benchmark::State& state) {
  const auto model = ChainModel();
  std::vector<skeleton::SkeletonPose> figures(kFigures, skeleton::SkeletonPose(model));
  const skeleton::Animation& swing = *model->FindAnimation("swing");
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 30.0f;
    for (std::size_t i = 0; i < figures.size(); ++i) {
      figures[i].SetToSetupPose();
      figures[i].Apply(swing, time + 0.01f * static_cast<float>(i), true);
      figures[i].UpdateWorldTransforms();
    }
    benchmark::DoNotOptimize(figures.back().world().back());
  }
}
BENCHMARK(BM_Skeleton_Pose100Figures)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Skeleton_BareChainedTransforms(benchmark::State& state) {
  std::vector<skeleton::Affine2> world(static_cast<std::size_t>(kFigures * kBones));
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 30.0f;
    for (int figure = 0; figure < kFigures; ++figure) {
      for (int bone = 0; bone < kBones; ++bone) {
        const auto local = skeleton::Affine2::Compose({1.0f, 0.0f}, 3.0f * static_cast<float>(bone) + time, {1.0f, 1.0f});
        const std::size_t at = static_cast<std::size_t>(figure * kBones + bone);
        world[at] = bone == 0 ? local : world[at - 1] * local;
      }
    }
    benchmark::DoNotOptimize(world.back());
  }
}
BENCHMARK(BM_Skeleton_BareChainedTransforms)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_Video_FfmpegProgramToNull", "BM_Video_PlayerIntoRenderTexture",
               " (pictures per second against the ffmpeg program's; goal >= 0.8)");
    PrintRatio("BM_Skeleton_BareChainedTransforms", "BM_Skeleton_Pose100Figures", " (the bare transforms' share)");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!ClipPath().empty()) std::filesystem::remove(ClipPath());
  return 0;
}
