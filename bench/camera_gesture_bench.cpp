// One drag step from a moved finger to a Lua handler: the engine frame that reads the touch,
// the gesture recogniser, the camera controller's drag handler and the Lua call with the shared
// payload. Beside it, the same frame with the finger held still (what the frame costs without
// the step) and a bare lua_pcall of an equal handler with one table argument.
#include <benchmark/benchmark.h>

#include <memory>

#include <lua.hpp>

#include "bench/support/median_reporter.h"
#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/log/engine_log.h"
#include "platform/lua/lua_env.h"
#include "platform/render/camera.h"

namespace {

using namespace ashen;

constexpr double kFrame = 1.0 / 60;

// A rig with a finger down and dragging, and a Lua handler on the drag steps.
struct DragWorld {
  DragWorld() {
    engine::Screen::SetSize(1600, 900);
    auto map = engine::GameObject::Create("MapCamera");
    controller = &BuildCameraRig(*map->AddComponent<render::Camera>());
    engine.Step(kFrame);
    controller->InitCamera(glm::vec3(0.0f));
    lua.RegisterClass<CameraController>();
    lua.Globals().Set("controller", controller);
    lua.DoString("calls = 0 controller.OnDragingEvent = function(v) calls = calls + 1 end");
    Touch(engine::TouchEvent::Kind::Down, 0);
    engine.Step(kFrame);
    // Past the drag threshold: every later move is one drag step.
    Move(0);
    Move(0);
  }
  ~DragWorld() { lua.DoString("controller.OnDragingEvent = nil controller = nil"); }

  static void Touch(engine::TouchEvent::Kind kind, float x) {
    engine::Input::Feed(engine::TouchEvent{kind, 0, glm::vec2(400 + x, 300)});
  }
  void Move(float x) {
    Touch(engine::TouchEvent::Kind::Move, x == 0 ? 40 : x);
    engine.Step(kFrame);
  }

  engine::Engine engine;
  lua::LuaEnv lua;
  CameraController* controller = nullptr;
};

void BM_DragStepToLua(benchmark::State& state) {
  DragWorld world;
  world.lua.DoString("calls = 0");
  float x = 0;
  for (auto _ : state) {
    x = x > 200 ? 20 : x + 20;
    world.Move(x);
  }
  // 1 when every frame's step reached Lua.
  state.counters["lua_calls_per_step"] = world.lua.DoString("return calls")[0].As<double>() /
                                         static_cast<double>(state.iterations());
}

void BM_FrameWithTheFingerStill(benchmark::State& state) {
  DragWorld world;
  for (auto _ : state) world.engine.Step(kFrame);
}

void BM_BareLuaPcallOfTheHandler(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_dostring(L, "steps = 0 handler = function(v) steps = steps + v.deltaX end");
  for (auto _ : state) {
    lua_getglobal(L, "handler");
    lua_createtable(L, 0, 1);
    lua_pushnumber(L, 20);
    lua_setfield(L, -2, "deltaX");
    lua_pcall(L, 1, 0, 0);
  }
  lua_close(L);
}

BENCHMARK(BM_DragStepToLua)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameWithTheFingerStill)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareLuaPcallOfTheHandler)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class StepReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_FrameWithTheFingerStill", "BM_DragStepToLua", " (the frame's share of a drag step)");
    PrintRatio("BM_BareLuaPcallOfTheHandler", "BM_DragStepToLua", " (a bare call's share of a drag step)");
  }
};

}  // namespace

int main(int argc, char** argv) {
  ashen::log::EngineLog::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
