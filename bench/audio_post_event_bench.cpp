// Client.WwiseAPI.PostEvent(name) from Lua, 1,000 posts a loop, beside a bare C API binding that
// takes the same string and answers an integer, measured in the same run. The event sets a state
// and plays nothing, so the posts measure the way from Lua to the engine, not the mixer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "audio/audio_lua_classes.h"
#include "audio/wwise_mgr.h"
#include "bench/support/median_reporter.h"
#include "bench/support/resource_roots.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"

namespace {

using namespace ashen;

constexpr int kPostsPerIteration = 1000;

constexpr const char* kBank = R"({
  "name": "Init",
  "state_groups": [{"name": "Weather", "values": ["Sun", "Rain"]}],
  "events": [{"name": "Set_Rain", "actions": [{"type": "set_state", "group": "Weather", "value": "Rain"}]}]
})";

int BarePost(lua_State* state) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(state, 1, &length);
  lua_pushinteger(state, static_cast<lua_Integer>(length + static_cast<unsigned char>(name[0])));
  return 1;
}

// The player's set-up for the run: content with the bank, the engine started, Lua with the
// audio classes and the bare function.
struct AudioRig {
  AudioRig() {
    const auto root = std::filesystem::temp_directory_path() / "ashen-audio-post-bench";
    const auto banks = root / "in-app/Bundles/Windows/SoundBanks";
    std::filesystem::create_directories(banks);
    std::ofstream(banks / "Init.json") << kBank;
    std::ofstream(banks / "AudioInitSettings.json") << "{}";
    bench::UseResourceRoots(root, "Windows", root / "in-app");
    engine::Application::SetAudioCaptureFile(root / "mix.wav");
    WwiseMgr::GetInst().InitWwise();
    XLuaMgr& lua = XLuaMgr::Instance();
    lua.SetClasses(AudioLuaClasses());
    lua.InitEnv();
    lua_register(lua.Env().State(), "BarePost", &BarePost);
    lua.DoString(R"(
      function PostEvents(count)
        local post = Client.WwiseAPI.PostEvent
        for i = 1, count do post("Set_Rain") end
      end
      function BarePosts(count)
        for i = 1, count do BarePost("Set_Rain") end
      end
    )");
  }
  engine::Engine engine;
};

AudioRig& Rig() {
  static AudioRig rig;
  return rig;
}

void Run(benchmark::State& state, const char* function) {
  lua_State* lua = XLuaMgr::Instance().Env().State();
  for (auto _ : state) {
    lua_getglobal(lua, function);
    lua_pushinteger(lua, kPostsPerIteration);
    if (lua_pcall(lua, 1, 0, 0) != LUA_OK) state.SkipWithError(lua_tostring(lua, -1));
    // The frame's dispatch forgets the postings that ended, as the player's frame does.
    WwiseMgr::GetInst().RenderFrame(0.0);
  }
  state.SetItemsProcessed(state.iterations() * kPostsPerIteration);
}

void BM_LuaPostEventByName(benchmark::State& state) {
  Rig();
  Run(state, "PostEvents");
}

void BM_BareBindingCall(benchmark::State& state) {
  Rig();
  Run(state, "BarePosts");
}

BENCHMARK(BM_LuaPostEventByName)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBindingCall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    for (const char* name : {"BM_LuaPostEventByName", "BM_BareBindingCall"}) {
      const auto found = medians_.find(name);
      if (found != medians_.end()) std::printf("%s: %.1f ns a call\n", name, found->second * 1000.0 / kPostsPerIteration);
    }
    PrintRatio("BM_BareBindingCall", "BM_LuaPostEventByName");
  }
};

}  // namespace

int main(int argc, char** argv) {
  ashen::log::EngineLog::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  ashen::WwiseMgr::GetInst().DisposeWwise();
  return 0;
}
