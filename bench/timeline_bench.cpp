// One engine frame over 1,000 playing directors of 10 tracks each (eight custom tracks of two
// clips, an activation track and an animation track, looping), and the heap allocations per frame
// once warm (goal: none). Baselines in the same run: the same frame over 1,000 components whose
// Update does nothing (what any component costs), and a hand-written pass that tests the same
// clip intervals and makes one virtual call per running clip.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/timeline/clip_kinds.h"
#include "platform/timeline/playable_director.h"

namespace {

using namespace ashen;

constexpr int kDirectors = 1000;
constexpr int kCustomTracks = 8;
constexpr double kFrame = 1.0 / 60.0;

// What a clip's hooks cost at least: one counter per call.
class CountingBehaviour final : public timeline::ClipBehaviour {
 public:
  void PrepareFrame(const timeline::ClipFrame& /*frame*/) override { ++frames; }
  std::uint64_t frames = 0;
};

class CountingClip final : public timeline::ClipAsset {
 public:
  using ClipAsset::ClipAsset;
  std::unique_ptr<timeline::ClipBehaviour> CreatePlayable(timeline::PlayableDirector&) override {
    return std::make_unique<CountingBehaviour>();
  }
};

timeline::TimelineDefinition TenTracks() {
  timeline::TimelineDefinition definition{4.0, timeline::WrapMode::Loop, {}, {}};
  for (int t = 0; t < kCustomTracks; ++t) {
    definition.tracks.push_back({"custom", timeline::TrackKind::Custom,
                                 {{"a", 0.0, 1.0, "Counting", {}}, {"b", 2.0 + 0.1 * t, 1.0, "Counting", {}}}});
  }
  definition.tracks.push_back({"show", timeline::TrackKind::Activation, {{"on", 1.0, 2.0, "", {}}}});
  timeline::TimelineClip move{"move", 0.0, 4.0, "", timeline::ClipFields({{"to", glm::vec3(1, 2, 3)}})};
  definition.tracks.push_back({"move", timeline::TrackKind::Animation, {move}});
  return definition;
}

struct Directors {
  Directors() {
    engine.time().SetFixedDeltaTime(0);
    timeline::ClipKinds::Current().Register(
        "Counting", [](const timeline::TimelineClip& clip) { return std::make_shared<CountingClip>(clip.name); });
    const auto asset = std::make_shared<timeline::TimelineAsset>("bench", TenTracks());
    for (int i = 0; i < kDirectors; ++i) {
      auto object = engine::GameObject::Create("Director");
      auto* director = object->AddComponent<timeline::PlayableDirector>();
      director->SetPlayableAsset(asset);
      director->SetGenericBinding(kCustomTracks, engine::GameObject::Create("Shown", object.get()).get());
      director->SetGenericBinding(kCustomTracks + 1, object.get());
      director->Play();
    }
    // Past a whole loop: every clip has started and ended once, every vector is at its size.
    engine.RunFrames(300, kFrame);
  }
  engine::Engine engine;
};

void BM_FrameWith1000DirectorsOf10Tracks(benchmark::State& state) {
  Directors world;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) world.engine.Step(kFrame);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWith1000DirectorsOf10Tracks)->Unit(benchmark::kMicrosecond);

class Idle : public engine::Component {
 protected:
  void Update() override {}
};

void BM_BaselineFrameWith1000IdleComponents(benchmark::State& state) {
  engine::Engine engine;
  engine.time().SetFixedDeltaTime(0);
  for (int i = 0; i < kDirectors; ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
  engine.RunFrames(4, kFrame);
  for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_BaselineFrameWith1000IdleComponents)->Unit(benchmark::kMicrosecond);

// The same intervals tested by hand, one virtual call per running clip, no engine.
void BM_BaselineHandWrittenIntervalPass(benchmark::State& state) {
  const auto definition = TenTracks();
  std::vector<std::unique_ptr<timeline::ClipBehaviour>> behaviours;
  for (int i = 0; i < kDirectors * kCustomTracks * 2; ++i) behaviours.push_back(std::make_unique<CountingBehaviour>());
  std::vector<double> times(kDirectors, 0.0);
  engine::Engine engine;
  auto object = engine::GameObject::Create("d");
  auto* director = object->AddComponent<timeline::PlayableDirector>();
  for (auto _ : state) {
    std::size_t next = 0;
    for (double& time : times) {
      time = time + kFrame >= definition.duration ? 0 : time + kFrame;
      for (int t = 0; t < kCustomTracks; ++t) {
        for (const auto& clip : definition.tracks[static_cast<std::size_t>(t)].clips) {
          auto& behaviour = *behaviours[next++];
          if (time >= clip.start && time < clip.end()) behaviour.PrepareFrame({*director, clip, time - clip.start});
        }
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineHandWrittenIntervalPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
