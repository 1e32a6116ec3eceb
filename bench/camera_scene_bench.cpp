// What the map's scene utilities cost from Lua and what a tap's pick costs:
// - ObjectUtil.SetObjectTransform(trans, x, y, z), the reason the class exists, beside the same
//   move through the generic binding with a vector table (trans.localPosition = {x=, y=, z=})
//   and beside a hand-written C API function doing the same (checked userdata, three numbers);
// - TouchableController:RayCast among 10,000 registered touchables with 5,000 colliders on the
//   "Building" layer, beside the bare Physics2D ray cast of every hit it makes.
// Run with --benchmark_repetitions=5 for the medians the ratio lines use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/median_reporter.h"
#include "camera/camera_scene_lua_classes.h"
#include "camera/touchable_controller.h"
#include "camera/touchable_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_lua_classes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/lua/lua_env.h"
#include "platform/lua/lua_function.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_2d.h"
#include "platform/render/render_lua_classes.h"

namespace ashen {
namespace {

// Times two things: moving one transform from Lua through three bindings, and finding what a tap
// hits on a crowded map, with a bare physics query as the yardstick. Each move benchmark builds a
// LuaScene and gives RunLoop a line of Lua, which runs in batches of 1000 inside the interpreter.
// Each pick benchmark builds a PickScene and sends its 1000 prepared rays through one query.
// Scenes are built before the timed loop starts. Report looks the medians up by benchmark name, so
// renaming a benchmark means changing its name there too.
constexpr int kCallsPerIteration = 1000;
constexpr int kColliders = 5000;
constexpr int kTouchables = 10000;
constexpr int kCasts = 1000;
constexpr float kMapSize = 1000.0f;

// --- Lua calls ------------------------------------------------------------------------------

constexpr const char* kBareTransform = "BareTransform";

// Lua passes the arguments in stack slots 1 to 4. The luaL_check calls raise a Lua error on a
// wrong type, and all three numbers are read before the assignment, so a bad argument leaves the
// position as it was.
int BareSetPosition(lua_State* state) {
  auto* transform = *static_cast<engine::Transform**>(luaL_checkudata(state, 1, kBareTransform));
  transform->localPosition = {static_cast<float>(luaL_checknumber(state, 2)), static_cast<float>(luaL_checknumber(state, 3)),
                              static_cast<float>(luaL_checknumber(state, 4))};
  return 0;
}

// The userdata block holds only a pointer, so Lua does not keep the transform alive and the
// caller's object must outlive the last BareSetPosition call. luaL_newmetatable also files the
// metatable in the registry under its name, which is why it can be popped at once and found again
// by luaL_setmetatable and luaL_checkudata.
void OpenBare(lua_State* state, engine::Transform& transform) {
  luaL_newmetatable(state, kBareTransform);
  lua_pop(state, 1);
  *static_cast<engine::Transform**>(lua_newuserdatauv(state, sizeof(engine::Transform*), 0)) = &transform;
  luaL_setmetatable(state, kBareTransform);
  lua_setglobal(state, "bareTrans");
  lua_pushcfunction(state, BareSetPosition);
  lua_setglobal(state, "BareSetPosition");
}

struct LuaScene {
  LuaScene() {
    for (const lua::ClassList list : {engine::EngineLuaClasses(), render::RenderLuaClasses(), CameraSceneLuaClasses()}) {
      for (const lua::ClassOfFunction classOf : list) env.RegisterClass(classOf());
    }
    // trans and bareTrans reach the same transform, so the move variants differ in the binding and
    // not in the object.
    env.Globals().Set("trans", &object->transform());
    OpenBare(env.State(), object->transform());
  }

  // Compiles setup and body once into a function that loops inside Lua, so the call from C++ is
  // paid once per 1000 moves. Locals made in setup become upvalues of that function, which keeps
  // global lookups out of the timed body. With 50 iterations the item count is 50 * 1000 = 50,000
  // moves.
  void RunLoop(benchmark::State& state, const std::string& setup, const std::string& body) {
    const auto loop =
        env.DoString(setup + "\nreturn function(n) for i = 1, n do " + body + " end end")[0].As<lua::LuaFunction>();
    for (auto _ : state) loop.Call(kCallsPerIteration);
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
  }

  // Declaration order matters: the engine is built before the object and destroyed after it, and
  // the Lua environment, which was given pointers to the object's transform, goes first.
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> object = engine::GameObject::Create("moved");
  lua::LuaEnv env;
};

void BM_Move_ObjectUtil(benchmark::State& state) {
  LuaScene scene;
  scene.RunLoop(state, "local Set = Client.ObjectUtil.SetObjectTransform local t = trans", "Set(t, i, 2, 3)");
}
BENCHMARK(BM_Move_ObjectUtil);

void BM_Move_GenericVector(benchmark::State& state) {
  LuaScene scene;
  // The table constructor runs on each pass, so this figure includes allocating a fresh table per
  // move.
  scene.RunLoop(state, "local t = trans", "t.localPosition = {x = i, y = 2, z = 3}");
}
BENCHMARK(BM_Move_GenericVector);

void BM_Move_BareCApi(benchmark::State& state) {
  LuaScene scene;
  scene.RunLoop(state, "local Set = BareSetPosition local t = bareTrans", "Set(t, i, 2, 3)");
}
BENCHMARK(BM_Move_BareCApi);

// --- picking --------------------------------------------------------------------------------

class ModuleOwner {
 public:
  ModuleOwner() : controller(TouchableController::Make()) {}
  std::shared_ptr<TouchableController> controller;
};

// Houses with a "Collider" child on the Building layer, each house registered; as many again
// registered without a collider (map decorations a tap never reaches).
struct PickScene {
  // The fixed seed gives both pick benchmarks the same houses and taps. 5000 boxes of 4 x 4 on a
  // 1000 x 1000 map cover at most 80,000 of 1,000,000 square units, or 8%, so a typical tap hits
  // nothing.
  PickScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, kMapSize);
    const int building = engine::LayerMask::NameToLayer("Building");
    for (int i = 0; i < kTouchables; ++i) {
      auto house = engine::GameObject::Create("house_" + std::to_string(i));
      house->transform().SetPosition({coordinate(random), coordinate(random), 0.0f});
      if (i < kColliders) {
        auto collider = engine::GameObject::Create("Collider", house.get());
        collider->SetLayer(building);
        collider->AddComponent<physics2d::BoxCollider2D>()->SetSize({4.0f, 4.0f});
      }
      // The touchable sits on the house while the collider sits on its child, so the object a ray
      // meets is not the one registered.
      owner.controller->AddTouchObj(house->AddComponent<TouchableObject>());
    }
    for (int i = 0; i < kCasts; ++i) taps.push_back({{coordinate(random), coordinate(random), -10.0f}, {0, 0, 1}});
    // Comes after the last position is set and before any timed cast.
    physics2d::Physics2D::SyncTransforms();
  }

  engine::Engine engine;
  ModuleOwner owner;
  std::vector<render::Ray> taps;
};

void BM_Pick_RayCast(benchmark::State& state) {
  PickScene scene;
  for (auto _ : state) {
    for (const render::Ray& tap : scene.taps) benchmark::DoNotOptimize(scene.owner.controller->RayCast(tap));
  }
  state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Pick_RayCast)->Unit(benchmark::kMillisecond);

void BM_Pick_BarePhysics(benchmark::State& state) {
  PickScene scene;
  const int mask = engine::LayerMask::GetMask({"Building"});
  for (auto _ : state) {
    for (const render::Ray& tap : scene.taps) {
      // Only the tap's x and y are used, and the zero direction keeps the query at that point.
      benchmark::DoNotOptimize(physics2d::Physics2D::RaycastAll({tap.origin.x, tap.origin.y}, {0, 0},
                                                                TouchableController::kPickDistance, mask));
    }
  }
  state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Pick_BarePhysics)->Unit(benchmark::kMillisecond);

class Report : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintLine("ObjectUtil / generic vector binding (goal <= 0.5)", "BM_Move_ObjectUtil", "BM_Move_GenericVector");
    PrintLine("ObjectUtil / bare C API (goal <= 1.5)", "BM_Move_ObjectUtil", "BM_Move_BareCApi");
    PrintLine("RayCast / bare Physics2D cast of its hits", "BM_Pick_RayCast", "BM_Pick_BarePhysics");
    // The median covers one pass of 1000 casts and is taken as milliseconds: 2.5 gives 2.5 * 1e6 /
    // 1000 = 2500 ns per tap.
    const auto pick = medians_.find("BM_Pick_RayCast");
    if (pick != medians_.end()) std::printf("RayCast: %.0f ns per tap\n", pick->second * 1e6 / kCasts);
  }

 private:
  // Divides candidate time by baseline time, so lower is better: 30 against 60 prints 0.500. A
  // benchmark left out by a filter has no median, and its line is skipped.
  void PrintLine(const char* what, const std::string& candidate, const std::string& baseline) const {
    const auto c = medians_.find(candidate);
    const auto b = medians_.find(baseline);
    if (c == medians_.end() || b == medians_.end()) return;
    std::printf("%s: %.3f\n", what, c->second / b->second);
  }
};

}  // namespace
}  // namespace ashen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ashen::Report reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
