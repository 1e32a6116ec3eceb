// One engine frame over 1,000 components that each run a frame routine, and the heap
// allocations per frame once the loop is warm (goal: none). Two baselines in the same run: the
// fair floor, which does by hand what the frame asks for (a virtual Update and LateUpdate and one
// coroutine resume per object), and a bare loop that touches the same components once each.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace plain_floor {

// The fair floor, written plainly: objects on the heap behind a base class with a virtual Update
// and LateUpdate, each with a coroutine that suspends after every step; a frame is an Update
// pass, a pass that resumes every coroutine once, and a LateUpdate pass. The classes have external
// linkage, as components do, so the compiler cannot see that one override is all there is.
class PlainBehaviour {
 public:
  virtual ~PlainBehaviour() = default;
  virtual void Update() {}
  virtual void LateUpdate() {}
  std::coroutine_handle<> routine;
};

class PlainSpinner : public PlainBehaviour {
 public:
  std::uint64_t updates = 0;
  std::uint64_t resumes = 0;
  void Update() override { ++updates; }
};

struct PlainRoutine {
  struct promise_type {
    PlainRoutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  std::coroutine_handle<promise_type> handle;
};

PlainRoutine PlainSpin(PlainSpinner& spinner) {
  for (;;) {
    ++spinner.resumes;
    co_await std::suspend_always{};
  }
}

}  // namespace plain_floor

namespace {

using namespace ashen::engine;

constexpr int kObjects = 1000;

// Time per component, beside the time per frame.
void reportPerComponent(benchmark::State& state) {
  state.counters["per_component"] =
      benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
  reportPerComponent(state);
  benchmark::DoNotOptimize(world.spinners.front()->updates);
}
BENCHMARK(BM_FrameWith1000ComponentsAndRoutines);

void BM_FairFloorVirtualCallsAndOneResumePerObject(benchmark::State& state) {
  using namespace plain_floor;
  std::vector<std::unique_ptr<PlainBehaviour>> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto spinner = std::make_unique<PlainSpinner>();
    spinner->routine = PlainSpin(*spinner).handle;
    objects.push_back(std::move(spinner));
  }
  for (auto _ : state) {
    for (const auto& object : objects) object->Update();
    for (const auto& object : objects) object->routine.resume();
    for (const auto& object : objects) object->LateUpdate();
    benchmark::ClobberMemory();
  }
  reportPerComponent(state);
  for (const auto& object : objects) object->routine.destroy();
}
BENCHMARK(BM_FairFloorVirtualCallsAndOneResumePerObject);

// A virtual-free loop touching the same 1,000 components once each.
void BM_BareLoopOverTheSameObjects(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (Spinner* spinner : world.spinners) spinner->Tick();
    benchmark::ClobberMemory();
  }
  reportPerComponent(state);
}
BENCHMARK(BM_BareLoopOverTheSameObjects);

}  // namespace

BENCHMARK_MAIN();
