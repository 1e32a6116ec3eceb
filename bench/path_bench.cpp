// Path sampling and the tween frame. GetPointAt for each pathway type on an 8-point path,
// against the bare curve formula on the same points, and on a 1,000-point path (the segment walk
// is linear in the segments); one manager frame over 10,000 tweens with its heap allocations
// (goal: none once warm), against a bare loop that samples the same paths and places the same
// objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/median_reporter.h"
#include "path/bezier_utilities.h"
#include "path/custom_path.h"
#include "path/path_tweener_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "resource/obj_pool.h"

namespace {

using namespace ashen;

// A power of two, so i / 1024 is exact in float and both sides of a pair sample at identical
// parameters.
constexpr int kSamples = 1024;
constexpr int kTweens = 10000;

// Deterministic points that climb in x while y cycles through 0, 1, 2: index 4 gives (4, 1, 1). A
// count of zero gives an empty vector.
std::vector<glm::vec3> Points(int count) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const auto f = static_cast<float>(i);
    points.emplace_back(f, static_cast<float>(i % 3), 0.25f * f);
  }
  return points;
}

std::shared_ptr<CustomPath> MakePath(PathwayType type, int points) {
  auto path = ObjPool::Instance().pop<CustomPath>();
  path->InitByPoints(Points(points), type, CustomPath::kDefaultSegment);
  return path;
}

// Runs from 0 to 1023/1024, so the end of the path at 1 is not sampled. The cast comes before the
// division; an integer division would give 0 for each sample.
float Ratio(int i) { return static_cast<float>(i) / kSamples; }

// Scales the sample count by the iterations, divides by the time and inverts the result, so the
// counter reads as time per sample. An iteration that takes 1.024 ms shows 1 us.
void perSample(benchmark::State& state) {
  state.counters["per_sample"] =
      benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GetPointAt(benchmark::State& state, PathwayType type, int points) {
  // Built before the loop, so taking the path from the pool and setting its points stay out of the
  // timing.
  const auto path = MakePath(type, points);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(path->GetPointAt(Ratio(i)));
  }
  perSample(state);
}

// The formula alone on the first segment's points, at the same parameters.
template <typename Formula>
void BareFormula(benchmark::State& state, Formula formula) {
  // Four points cover the widest formulas, which read p[0] to p[3]; the narrower ones ignore the
  // rest.
  const auto points = Points(4);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(formula(points, Ratio(i)));
  }
  perSample(state);
}

using Points4 = std::vector<glm::vec3>;

// Has to run before RunSpecifiedBenchmarks, which sees just what is registered by then. The names
// built here are the keys that RatioReporter asks for, so change both together.
void RegisterSampling() {
  struct Type {
    const char* name;
    PathwayType type;
    // The lambdas capture nothing and so convert to this plain pointer type, which lets the four
    // rows share one BareFormula instantiation.
    glm::vec3 (*formula)(const Points4&, float);
  };
  static const Type kTypes[] = {
      {"Liner", PathwayType::Liner,
       [](const Points4& p, float t) { return BezierUtilities::CalculateLinerPoint(p[0], p[1], t); }},
      {"Bezier", PathwayType::Bezier,
       [](const Points4& p, float t) { return BezierUtilities::CalculateBezierPoint(p[0], p[1], p[2], t); }},
      {"CubicBezier", PathwayType::CubicBezier,
       [](const Points4& p, float t) { return BezierUtilities::CalculateCubicBezierPoint(p[0], p[1], p[2], p[3], t); }},
      {"CRSpline", PathwayType::CRSpline,
       [](const Points4& p, float t) { return BezierUtilities::CalculateCRSplinePoint(p[0], p[1], p[2], p[3], t); }},
  };
  for (const Type& type : kTypes) {
    const std::string name = type.name;
    benchmark::RegisterBenchmark(("BM_BareFormula_" + name).c_str(), BareFormula<decltype(type.formula)>, type.formula)
        ->Repetitions(5)->ReportAggregatesOnly(true);
    for (const int points : {8, 1000}) {
      benchmark::RegisterBenchmark(("BM_GetPointAt_" + name + "_" + std::to_string(points)).c_str(), GetPointAt,
                                   type.type, points)
          ->Repetitions(5)->ReportAggregatesOnly(true);
    }
  }
}

// The engine member is constructed before the constructor body runs, so the manager and the
// objects are created while an engine exists.
struct TweenWorld {
  TweenWorld() {
    engine.time().SetFixedDeltaTime(0);
    manager = PathTweenerManager::Singleton();
    for (int i = 0; i < kTweens; ++i) {
      auto object = engine::GameObject::Create("mover");
      targets.push_back(&object->transform());
      // Durations cycle through 1 to 7 seconds (i = 9 gives 3), so after the same elapsed time the
      // tweens stand at different places on their paths.
      manager->DoPointsTween(targets.back(), Points(4), 1.0f + static_cast<float>(i % 7), true, true, {},
                             PathwayType::CRSpline);
    }
    // These frames run before a benchmark reads its allocation count, which keeps first-frame
    // allocations out of the result.
    engine.RunFrames(4);
  }
  engine::Engine engine;
  PathTweenerManager* manager = nullptr;
  std::vector<engine::Transform*> targets;
};

void BM_ManagerFrameOf10000Tweens(benchmark::State& state) {
  TweenWorld world;
  // Read after the world is built, so the set-up of the tweens is not counted. The difference is
  // averaged over the frames: 600 allocations in 300 iterations would show 2.
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) world.engine.Step(1.0 / 60.0);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

// Sampling the same paths and placing the same objects by hand, without the engine's frame.
void BM_BareLoopOver10000Tweens(benchmark::State& state) {
  TweenWorld world;
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    const auto& tweeners = world.manager->mPathTweenerList();
    for (const auto& tweener : tweeners) {
      // The integer cast drops the finished rounds and leaves the fraction: t = 2.5 with a
      // duration of 2 gives p = 1.25, sampled at 0.25. This relies on t never going negative.
      const float p = t / tweener->Duration();
      tweener->Target()->SetPosition(tweener->Path()->GetPointAt(p - static_cast<float>(static_cast<int>(p))));
    }
    // Makes the compiler treat the positions as read, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_ManagerFrameOf10000Tweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareLoopOver10000Tweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    // The explicit std::string type is needed: with auto the elements would be const char*, and
    // the + below would not compile.
    for (const std::string type : {"Liner", "Bezier", "CubicBezier", "CRSpline"}) {
      PrintRatio("BM_BareFormula_" + type, "BM_GetPointAt_" + type + "_8", " (goal >= 0.5)");
      PrintRatio("BM_GetPointAt_" + type + "_8", "BM_GetPointAt_" + type + "_1000", " (the linear walk)");
    }
    PrintRatio("BM_BareLoopOver10000Tweens", "BM_ManagerFrameOf10000Tweens");
  }
};

}  // namespace

// Initialize takes the benchmark flags out of argv first, then the sampling cases join those
// registered by the BENCHMARK macros, and the reporter prints its ratios once the runs are over.
int main(int argc, char** argv) {
  ashen::log::EngineLog::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  RegisterSampling();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
