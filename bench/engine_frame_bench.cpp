// One engine frame over 1,000 components that each run a frame routine, beside a bare loop
// over the same objects; and the heap allocations per frame once the loop is warm (goal: none).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

using namespace ashen::engine;

constexpr int kObjects = 1000;

class Spinner : public Component {
 public:
  std::uint64_t updates = 0;
  std::uint64_t resumes = 0;
  void Tick() { ++updates; }

 protected:
  void Update() override { Tick(); }
};

Routine Spin(Spinner& spinner) {
  for (;;) {
    ++spinner.resumes;
    co_await NextFrame();
  }
}

struct World {
  World() {
    engine.time().SetFixedDeltaTime(0);
    for (int i = 0; i < kObjects; ++i) {
      auto* spinner = GameObject::Create("Spinner")->AddComponent<Spinner>();
      spinner->StartCoroutine(Spin(*spinner));
      spinners.push_back(spinner);
    }
    engine.RunFrames(4);  // starts, first resumptions, vectors at their working size
  }
  Engine engine;
  std::vector<Spinner*> spinners;
};

void BM_FrameWith1000ComponentsAndRoutines(benchmark::State& state) {
  World world;
  const std::size_t before = ashen::bench::AllocationCount();
  for (auto _ : state) world.engine.Step(1.0 / 60.0);
  const std::size_t allocations = ashen::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(world.spinners.front()->updates);
}
BENCHMARK(BM_FrameWith1000ComponentsAndRoutines);

// The floor: a virtual-free loop touching the same 1,000 objects once each.
void BM_BareLoopOverTheSameObjects(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (Spinner* spinner : world.spinners) spinner->Tick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareLoopOverTheSameObjects);

}  // namespace

BENCHMARK_MAIN();
