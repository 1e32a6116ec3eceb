// The environment: chunks and their errors, the exception boundary in both directions,
// references, loaders and built-in modules, dispose with live callables.
#include "platform/lua/lua_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/call_boundary.h"
#include "platform/lua/modules/bundled_modules.h"
#include "tests/support/log_capture.h"

namespace ashen::lua::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Counts destructions, to prove that an error crossing a C++ frame ran its destructors.
struct DestructionProbe {
  static inline int destroyed = 0;
  ~DestructionProbe() { ++destroyed; }
};

TEST(LuaEnvChunks, ReturnsEveryResultOfTextAndBytes) {
  LuaEnv env;
  const auto fromText = env.DoString("return 1 + 2, 'x', nil");
  ASSERT_EQ(fromText.size(), 3u);
  EXPECT_EQ(fromText[0].As<int>(), 3);
  EXPECT_EQ(fromText[1].As<std::string>(), "x");
  EXPECT_FALSE(fromText[2].IsSet());
  EXPECT_TRUE(env.DoString("local x = 1").empty());

  const auto fromBytes = env.DoBuffer(BytesOf("return 'b'"), "=bytes");
  ASSERT_EQ(fromBytes.size(), 1u);
  EXPECT_EQ(fromBytes[0].As<std::string>(), "b");
}

TEST(LuaEnvChunks, RunsPrecompiledBytesButNotAsText) {
  LuaEnv env;
  const auto dumped = env.DoString("return string.dump(function() return 42 end)");
  const auto bytes = dumped[0].As<std::vector<std::uint8_t>>();
  EXPECT_EQ(env.DoBuffer(bytes, "=compiled")[0].As<int>(), 42);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_THROW(env.DoString(text), LuaException);
}

TEST(LuaEnvChunks, SyntaxErrorIsLuaExceptionNamingTheChunk) {
  LuaEnv env;
  try {
    env.DoString("local = 1", "chunk");
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), StartsWith("[string \"chunk\"]:1:"));
    EXPECT_TRUE(error.Traceback().empty());
  }
}

TEST(LuaEnvChunks, RuntimeErrorCarriesMessageAndTraceback) {
  LuaEnv env;
  try {
    env.DoString("local function inner() error('boom') end\nlocal function outer() inner() end\nouter()", "@battle.lua");
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_EQ(error.Message(), "battle.lua:1: boom");
    EXPECT_THAT(error.Traceback(), StartsWith("stack traceback:"));
    EXPECT_THAT(error.Traceback(), HasSubstr("in upvalue 'inner'"));
    EXPECT_THAT(error.Traceback(), HasSubstr("in local 'outer'"));
    EXPECT_THAT(std::string(error.what()), HasSubstr("boom\nstack traceback:"));
  }
}

TEST(LuaEnvChunks, NonStringErrorValuesAreDescribed) {
  LuaEnv env;
  EXPECT_THROW(
      try { env.DoString("error({})"); } catch (const LuaException& error) {
        EXPECT_EQ(error.Message(), "(error object is a table value)");
        throw;
      },
      LuaException);
  EXPECT_THROW(
      try { env.DoString("error(setmetatable({}, {__tostring = function() return 'shown' end}))"); } catch (
          const LuaException& error) {
        EXPECT_EQ(error.Message(), "shown");
        throw;
      },
      LuaException);
}

int ThrowingFunction(lua_State* state) {
  return RunAtBoundary(state, [] () -> int {
    DestructionProbe probe;
    throw std::runtime_error("native failure");
  });
}

int RaisingFunction(lua_State* state) {
  return RunAtBoundary(state, [state] {
    DestructionProbe probe;
    return luaL_error(state, "raised with a live C++ local");
  });
}

TEST(LuaEnvBoundary, CppExceptionBecomesLuaErrorCatchableByPcallAfterDestructors) {
  LuaEnv env;
  lua_register(env.State(), "throwing", ThrowingFunction);
  DestructionProbe::destroyed = 0;
  const auto results = env.DoString("return pcall(throwing)");
  EXPECT_FALSE(results[0].As<bool>());
  EXPECT_EQ(results[1].As<std::string>(), "native failure");
  EXPECT_EQ(DestructionProbe::destroyed, 1);
}

TEST(LuaEnvBoundary, LuaErrorRaisedInCppRunsDestructorsOfItsLocals) {
  LuaEnv env;
  lua_register(env.State(), "raising", RaisingFunction);
  DestructionProbe::destroyed = 0;
  const auto results = env.DoString("return pcall(raising)");
  EXPECT_FALSE(results[0].As<bool>());
  EXPECT_EQ(results[1].As<std::string>(), "raised with a live C++ local");
  EXPECT_EQ(DestructionProbe::destroyed, 1);
}

TEST(LuaEnvBoundary, UncaughtCppExceptionReachesTheCppCallerAsLuaException) {
  LuaEnv env;
  lua_register(env.State(), "throwing", ThrowingFunction);
  try {
    env.DoString("throwing()");
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_EQ(error.Message(), "native failure");
    EXPECT_THAT(error.Traceback(), HasSubstr("throwing"));
  }
}

TEST(LuaEnvReferences, HeldUntilReleasedAndMovable) {
  LuaEnv env;
  const std::size_t baseline = env.LiveReferenceCount();
  auto results = env.DoString("counter = 0; return {size = 3}, function(n) counter = counter + n; return counter end");
  LuaTable table = results[0].As<LuaTable>();
  LuaFunction add = results[1].As<LuaFunction>();
  results.clear();
  EXPECT_EQ(env.LiveReferenceCount(), baseline + 2);
  env.DoString("collectgarbage()");

  EXPECT_EQ(table.Get<int>("size"), 3);
  table.Set("size", 5);
  EXPECT_EQ(add.Call<int>(2), 2);

  LuaFunction moved = std::move(add);
  EXPECT_FALSE(add.IsSet());
  EXPECT_EQ(moved.Call<int>(3), 5);
  EXPECT_EQ(env.LiveReferenceCount(), baseline + 2);

  LuaTable copy = table.Clone().As<LuaTable>();
  EXPECT_EQ(copy.Get<int>("size"), 5);
  EXPECT_EQ(env.LiveReferenceCount(), baseline + 3);
  copy.Reset();
  moved.Reset();
  table = LuaTable();
  EXPECT_EQ(env.LiveReferenceCount(), baseline);
}

TEST(LuaEnvReferences, CallReturnsSeveralResultsAndRaisesLuaErrors) {
  LuaEnv env;
  const auto f = env.DoString("return function(a, b) if a == 0 then error('zero') end return a + b, a * b end")[0]
                     .As<LuaFunction>();
  const auto [sum, product] = f.Call<std::tuple<int, int>>(3, 4);
  EXPECT_EQ(sum, 7);
  EXPECT_EQ(product, 12);
  EXPECT_EQ(f.CallMulti(1, 1).size(), 2u);
  try {
    f.Call(0, 1);
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("zero"));
    EXPECT_THAT(error.Traceback(), StartsWith("stack traceback:"));
  }
  EXPECT_THROW(f.Call<std::string>(1, 1), LuaException);  // 2 is not a string
}

TEST(LuaEnvReferences, FieldAccessRunsMetamethodsProtected) {
  LuaEnv env;
  const auto strict = env.DoString(
      "return setmetatable({}, {__index = function(_, k) error('no field ' .. k) end})")[0].As<LuaTable>();
  try {
    strict.Get<int>("missing");
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("no field missing"));
  }
  EXPECT_EQ(env.Globals().Get<LuaRef>("Client").Type(), LUA_TTABLE);
}

TEST(LuaEnvReferences, OutlivingTheEnvironmentMakesThemInert) {
  LuaTable table;
  {
    LuaEnv env;
    table = env.DoString("return {1, 2}")[0].As<LuaTable>();
    ASSERT_TRUE(env.Dispose());
    EXPECT_THROW(table.Get<int>(1), LuaException);
  }
  EXPECT_THROW(table.Length(), LuaException);
  table.Reset();
}

TEST(LuaEnvDispose, RefusedWhileLuaFunctionsAreReferencedAndNamesThem) {
  ashen::testing::LogCapture log;
  auto env = std::make_unique<LuaEnv>();
  env->DoString("function OnUpdate() end\nUI = {}\nfunction UI.Open() end\nlocal anon = function() end\nreturn anon",
                "@main.lua");
  auto onUpdate = env->Globals().Get<LuaFunction>("OnUpdate");
  auto open = env->DoString("return UI.Open")[0].As<LuaFunction>();
  auto callback = env->Globals().Get<std::function<void()>>("OnUpdate");
  auto table = env->DoString("return {}")[0].As<LuaTable>();

  EXPECT_FALSE(env->Dispose());
  EXPECT_FALSE(env->IsDisposed());
  EXPECT_EQ(env->DoString("return 1")[0].As<int>(), 1);  // still usable
  EXPECT_EQ(env->LiveCallables(), (std::vector<std::string>{"function 'OnUpdate' (main.lua:1)",
                                                             "function 'UI.Open' (main.lua:3)",
                                                             "function 'OnUpdate' (main.lua:1)"}));
  env->LogLiveCallables();
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_THAT(log.texts()[0], StartsWith("LuaEnv cannot be disposed: 3 Lua function(s) still referenced from C++"));
  EXPECT_THAT(log.texts()[0], HasSubstr("\n\tfunction 'UI.Open' (main.lua:3)"));

  onUpdate.Reset();
  open.Reset();
  callback = nullptr;
  EXPECT_TRUE(env->Dispose());  // the table reference does not hold it
  EXPECT_TRUE(env->IsDisposed());
  EXPECT_THROW(env->DoString("return 1"), LuaException);
  EXPECT_THROW(table.Get<int>(1), LuaException);
}

TEST(LuaEnvModules, LoadersRunAfterPreload) {
  LuaEnv env;
  std::vector<std::string> asked;
  env.AddLoader([&](std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    asked.push_back(name);
    if (name != "Game/Config") {
      return std::nullopt;
    }
    name = "LDt/Game/Config.bytes";
    return BytesOf("return {answer = 42, where = debug.getinfo(1, 'S').source}");
  });
  env.AddLoader([](std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    return name == "Second" ? std::optional(BytesOf("return 'second'")) : std::nullopt;
  });
  env.RegisterBuiltin("Native", [](lua_State* state) {
    lua_pushliteral(state, "native");
    return 1;
  });

  const auto config = env.DoString("return require('Game/Config')")[0].As<LuaTable>();
  EXPECT_EQ(config.Get<int>("answer"), 42);
  EXPECT_EQ(config.Get<std::string>("where"), "@LDt/Game/Config.bytes");
  EXPECT_EQ(env.DoString("return require 'Second'")[0].As<std::string>(), "second");
  EXPECT_EQ(env.DoString("return require 'Native'")[0].As<std::string>(), "native");
  EXPECT_EQ(env.DoString("return require 'string' == string")[0].As<bool>(), true);
  EXPECT_EQ(asked, (std::vector<std::string>{"Game/Config", "Second"}));

  try {
    env.DoString("require 'Missing/Module'");
    FAIL() << "no exception";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("no module 'Missing/Module' in the framework's loaders"));
    EXPECT_THAT(error.Message(), HasSubstr("no field package.preload['Missing/Module']"));
  }
}

// A module that the loaders lack is not looked for on disk: files planted in the working
// directory, Lua or native, are never loaded.
TEST(LuaEnvModules, PlantedFilesInTheWorkingDirectoryAreNeverLoaded) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ashen-planted-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const char* planted : {"Init.lua", "Init.so", "Init/init.lua"}) {
    std::filesystem::create_directories((folder / planted).parent_path());
    std::ofstream(folder / planted) << "error('a planted file ran')";
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  LuaEnv env;

  try {
    env.DoString("require 'Init'");
    ADD_FAILURE() << "a planted file was found";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("no module 'Init' in the framework's loaders"));
    EXPECT_THAT(error.Message(), Not(HasSubstr("planted")));
  }
  EXPECT_EQ(env.DoString("return #package.searchers")[0].As<int>(), 2);
  EXPECT_EQ(env.DoString("return package.path .. package.cpath")[0].As<std::string>(), "");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

TEST(LuaEnvModules, LoaderChunkWithSyntaxErrorAndThrowingLoaderFailRequire) {
  LuaEnv env;
  env.AddLoader([](std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "Throws") {
      throw std::runtime_error("bundle unreadable");
    }
    return BytesOf("return +");
  });
  EXPECT_THAT(env.DoString("return select(2, pcall(require, 'Broken'))")[0].As<std::string>(),
              HasSubstr("error loading module 'Broken'"));
  EXPECT_EQ(env.DoString("return select(2, pcall(require, 'Throws'))")[0].As<std::string>(), "bundle unreadable");
}

TEST(LuaEnvModules, CJsonAndLpegThroughRequire) {
  LuaEnv env;
  RegisterBundledModules(env);
  const auto json = env.DoString(
      "local cjson = require 'CJson'\n"
      "local ok, message = pcall(cjson.decode, '{bad')\n"
      "return cjson.encode({a = 1}), cjson.decode('[1,2,3]')[3], ok, message");
  EXPECT_EQ(json[0].As<std::string>(), "{\"a\":1}");
  EXPECT_EQ(json[1].As<int>(), 3);
  EXPECT_FALSE(json[2].As<bool>());
  EXPECT_THAT(json[3].As<std::string>(), HasSubstr("Expected"));

  const auto match = env.DoString(
      "local lpeg = require 'lpeg'\n"
      "local digits = lpeg.C(lpeg.R('09')^1)\n"
      "return lpeg.match(digits, '2024ad'), pcall(lpeg.P, {})");
  EXPECT_EQ(match[0].As<std::string>(), "2024");
  EXPECT_FALSE(match[1].As<bool>());
}

}  // namespace
}  // namespace ashen::lua::testing
