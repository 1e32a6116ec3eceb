// The binding layer's costs beside hand-written C API bindings of the same operations, measured
// in the same run: a static function call, an instance method call and a field read from Lua,
// and a call from C++ into a Lua function through a held reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/lua/lua_env.h"
#include "platform/lua/tests/unit.h"

namespace ashen::lua::testing {
namespace {

constexpr int kCallsPerIteration = 1000;

// --- the bare C API bindings: liolib-style methods table, checked userdata ----------------------

constexpr const char* kBareUnit = "BareUnit";
constexpr const char* kBareFields = "BareFields";

struct BareHandle {
  Unit* unit;
};

int BareAdd(lua_State* state) {
  lua_pushinteger(state, Unit::Add(static_cast<int>(luaL_checkinteger(state, 1)),
                                   static_cast<int>(luaL_checkinteger(state, 2))));
  return 1;
}

int BareHeal(lua_State* state) {
  auto* handle = static_cast<BareHandle*>(luaL_checkudata(state, 1, kBareUnit));
  handle->unit->Heal(static_cast<int>(luaL_checkinteger(state, 2)));
  return 0;
}

// Fields need an __index function in any C binding.
int BareIndexField(lua_State* state) {
  auto* handle = static_cast<BareHandle*>(luaL_checkudata(state, 1, kBareFields));
  const char* key = luaL_checkstring(state, 2);
  if (std::strcmp(key, "hp") == 0) {
    lua_pushinteger(state, handle->unit->hp);
    return 1;
  }
  return 0;
}

void PushBareHandle(lua_State* state, Unit& unit, const char* metatable, const char* global) {
  auto* handle = static_cast<BareHandle*>(lua_newuserdatauv(state, sizeof(BareHandle), 0));
  handle->unit = &unit;
  luaL_setmetatable(state, metatable);
  lua_setglobal(state, global);
}

// Methods as liolib does it: __index is the methods table.
void OpenBare(lua_State* state, Unit& unit) {
  luaL_newmetatable(state, kBareUnit);
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, BareHeal);
  lua_setfield(state, -2, "Heal");
  lua_setfield(state, -2, "__index");
  lua_pop(state, 1);
  PushBareHandle(state, unit, kBareUnit, "bare");

  luaL_newmetatable(state, kBareFields);
  lua_pushcfunction(state, BareIndexField);
  lua_setfield(state, -2, "__index");
  lua_pop(state, 1);
  PushBareHandle(state, unit, kBareFields, "bareFields");

  lua_pushcfunction(state, BareAdd);
  lua_setglobal(state, "BareAdd");
}

// Named apart: benchmark::Fixture has a member called Unit.
using BenchUnit = Unit;

class LuaBinding : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    env_ = std::make_unique<LuaEnv>();
    unit_ = BenchUnit::Spawn("bench", 1);
    env_->RegisterClass<BenchUnit>();
    env_->Globals().Set("unit", unit_.get());
    OpenBare(env_->State(), *unit_);
  }
  void TearDown(benchmark::State&) override {
    env_.reset();
    unit_.reset();
  }

  // Runs the loop body kCallsPerIteration times per benchmark iteration, inside one Lua call.
  void RunLoop(benchmark::State& state, const std::string& setup, const std::string& body) {
    const auto loop = env_->DoString(setup + "\nreturn function(n) local sum = 0 for i = 1, n do " + body +
                                     " end return sum end")[0]
                          .As<LuaFunction>();
    for (auto _ : state) {
      benchmark::DoNotOptimize(loop.Call<lua_Integer>(kCallsPerIteration));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
  }

  std::unique_ptr<LuaEnv> env_;
  std::shared_ptr<BenchUnit> unit_;
};

BENCHMARK_F(LuaBinding, StaticCallBare)(benchmark::State& state) {
  RunLoop(state, "local Add = BareAdd", "sum = sum + Add(i, 1)");
}
BENCHMARK_F(LuaBinding, StaticCall)(benchmark::State& state) {
  RunLoop(state, "local Add = Client.Unit.Add", "sum = sum + Add(i, 1)");
}

BENCHMARK_F(LuaBinding, MethodCallBare)(benchmark::State& state) {
  RunLoop(state, "local u = bare", "u:Heal(1)");
}
BENCHMARK_F(LuaBinding, MethodCall)(benchmark::State& state) {
  RunLoop(state, "local u = unit", "u:Heal(1)");
}

BENCHMARK_F(LuaBinding, FieldReadBare)(benchmark::State& state) {
  RunLoop(state, "local u = bareFields", "sum = sum + u.hp");
}
BENCHMARK_F(LuaBinding, FieldRead)(benchmark::State& state) {
  RunLoop(state, "local u = unit", "sum = sum + u.hp");
}

BENCHMARK_F(LuaBinding, CallIntoLuaBare)(benchmark::State& state) {
  lua_State* lua = env_->State();
  env_->DoString("function twice(n) return n * 2 end");
  lua_getglobal(lua, "twice");
  const int ref = luaL_ref(lua, LUA_REGISTRYINDEX);
  lua_Integer sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) {
      lua_rawgeti(lua, LUA_REGISTRYINDEX, ref);
      lua_pushinteger(lua, i);
      if (lua_pcall(lua, 1, 1, 0) != LUA_OK) {
        state.SkipWithError(lua_tostring(lua, -1));
        break;
      }
      sum += lua_tointeger(lua, -1);
      lua_pop(lua, 1);
    }
  }
  benchmark::DoNotOptimize(sum);
  luaL_unref(lua, LUA_REGISTRYINDEX, ref);
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK_F(LuaBinding, CallIntoLua)(benchmark::State& state) {
  env_->DoString("function twice(n) return n * 2 end");
  const auto twice = env_->Globals().Get<LuaFunction>("twice");
  lua_Integer sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) {
      sum += twice.Call<lua_Integer>(i);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

}  // namespace
}  // namespace ashen::lua::testing

BENCHMARK_MAIN();
