// XLuaMgr: modules and their loaders, chunks and their errors, the per-frame function and tick,
// calls into named tables, and disposal.
#include "lua/x_lua_mgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/client_lua_classes.h"
#include "lua/lua_host_lua_classes.h"
#include "lua/tests/lua_host_fixture.h"
#include "platform/lua/lua_exception.h"

namespace ashen::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

using XLuaMgrTest = LuaHostTest;

TEST_F(XLuaMgrTest, CallScriptGivesTheModulesValue) {
  Log::SetLogLevel(LogLevel::Debug);
  sources["Data/Answer"] = "return { value = 42 }";
  sources["Data/Silent"] = "loaded = (loaded or 0) + 1";

  const lua::LuaRef first = lua().CallScript("Data/Answer");
  ASSERT_EQ(first.Type(), LUA_TTABLE);
  EXPECT_EQ(first.As<lua::LuaTable>().Get<int>("value"), 42);
  EXPECT_TRUE(capture.contains("pathname =Data/Answer")) << "a first require gives the value and the loader's data";
  EXPECT_EQ(lua().CallScript("Data/Answer").As<lua::LuaTable>().Get<int>("value"), 42) << "and later ones the value";

  // Lua's require marks a module that returns nothing as loaded with true, and runs it once.
  EXPECT_TRUE(lua().CallScript("Data/Silent").As<bool>());
  EXPECT_TRUE(lua().CallScript("Data/Silent").As<bool>());
  EXPECT_EQ(eval<int>("loaded"), 1);
}

TEST_F(XLuaMgrTest, ChunkResultsComeAsOneValueOrAnArray) {
  lua::LuaRef value;
  EXPECT_TRUE(lua().ExecuteScript("one", codec::AsBytes("return 7"), value));
  EXPECT_EQ(value.As<int>(), 7);
  const lua::LuaRef many = lua().ExecuteScript("many", codec::AsBytes("return 1, 2, 3"));
  EXPECT_EQ(many.As<std::vector<int>>(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lua().ExecuteScript("none", codec::AsBytes("x = 1")).As<std::vector<int>>(), std::vector<int>{});
}

TEST_F(XLuaMgrTest, WithoutAnEnvironmentScriptsAreRefusedPlainly) {
  Log::SetLogLevel(LogLevel::Debug);
  lua().DisposeEnv();
  EXPECT_FALSE(lua().CallScript("Init").IsSet());
  EXPECT_TRUE(capture.contains("_luaEnv is null"));
  EXPECT_THROW(
      try { lua().DoFile("'Init'"); } catch (const lua::LuaException& error) {
        EXPECT_EQ(error.Message(), "Lua env is null!");
        throw;
      },
      lua::LuaException);
  lua().OnUpdate();  // nothing to do, and no failure
  lua().InitEnv();
}

// A module path or a module expression is data: text that would close the chunk and add code
// to it only names a module that does not exist.
TEST_F(XLuaMgrTest, AModuleNameCannotAddCodeToTheChunk) {
  sources["Init"] = "initialised = true";
  EXPECT_THROW(lua().CallScript("Init') injected = true --"), lua::LuaException);
  EXPECT_THROW(lua().CallScript("Init\") injected = true --"), lua::LuaException);
  EXPECT_THROW(lua().DoFile("'Init') injected = (true"), lua::LuaException);
  EXPECT_THROW(lua().DoFile("'Init' injected = true"), lua::LuaException);
  EXPECT_THROW(lua().DoFile("os.exit(3)"), lua::LuaException) << "the expression reaches no global";
  EXPECT_FALSE(eval<bool>("injected ~= nil"));

  lua().DoFile("'In' .. 'it'");
  EXPECT_TRUE(eval<bool>("initialised"));
  lua().DoFile("");  // nothing
}

TEST_F(XLuaMgrTest, TheUtilityModuleIsBuiltInAndNeverAskedOfTheSources) {
  lua().DoString(R"(
    local util = require "Client.util"
    local add = util.bind(function(a, b, c) return a + b + c end, 1, 2)
    bound = add(3)
    local resumeLater
    local waitFor = util.async_to_sync(function(done) resumeLater = done end)
    util.coroutine_call(function() waited = waitFor() end)()
    resumeLater("ready")
  )");
  EXPECT_EQ(eval<int>("bound"), 6);
  EXPECT_EQ(eval<std::string>("waited"), "ready");
  EXPECT_THROW(lua().CallScript("debugger_core"), lua::LuaException);
  EXPECT_THAT(requested, IsEmpty()) << "both names belong to other loaders";

  std::string name = "Client.util";
  EXPECT_FALSE(XLuaMgr::CustomLoader(name).has_value());
}

TEST_F(XLuaMgrTest, AnEmptySourceLetsTheNextLoaderTry) {
  sources["Empty"] = "";
  try {
    lua().CallScript("Empty");
    FAIL() << "no loader has the module";
  } catch (const lua::LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("module 'Empty' not found"));
  }
  EXPECT_THAT(requested, ElementsAre("Empty"));
}

// Scripts call the module loader as the engine's loaders are called: the bytes, or nil so that
// the next loader tries, and the name.
TEST_F(XLuaMgrTest, ScriptsCallTheModuleLoaderForBytesOrNil) {
  struct Case {
    const char* name;
    const char* source;  // null: the sources have no such module
    bool handled;
  };
  const Case cases[] = {
      {"Game/Shop", "return 'shop'", true},
      {"Game/Empty", "", false},
      {"Game/Missing", nullptr, false},
      {"Client.util", "return 'never asked'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.source != nullptr) sources[c.name] = c.source;
    requested.clear();
    lua().Env().Globals().Set("name", std::string(c.name));
    lua().DoString("bytes, loaded = Client.XLuaMgr.CustomLoader(name)");
    EXPECT_EQ(eval<bool>("bytes ~= nil"), c.handled);
    EXPECT_EQ(eval<std::string>("loaded"), c.name);
    if (c.handled) {
      EXPECT_EQ(eval<std::string>("bytes"), c.source);
    }
    EXPECT_EQ(requested.size(), std::string_view(c.name) == "Client.util" ? 0u : 1u);
  }
}

TEST_F(XLuaMgrTest, TheBuiltInModulesAreThere) {
  EXPECT_TRUE(eval<bool>("type(require 'sqlite'.open_memory) == 'function'"));
  EXPECT_EQ(eval<std::string>("require 'CJson'.encode({1, 2})"), "[1,2]");
  EXPECT_TRUE(eval<bool>("type(require 'lpeg'.match) == 'function'"));
  EXPECT_TRUE(eval<bool>("type(require 'pb'.decode) == 'function'"));
  EXPECT_TRUE(eval<bool>("type(require 'pbBuffer'.new) == 'function'"));
  EXPECT_TRUE(eval<bool>("type(require 'pb.unsafe'.decode) == 'function'"));
  EXPECT_THAT(requested, IsEmpty());
}

TEST_F(XLuaMgrTest, OnUpdateIsCalledFromTheFrameAfterItIsDefined) {
  for (int frame = 0; frame < 3; ++frame) {
    engine.Step(1.0 / 30);
    lua().OnUpdate();
  }
  lua().DoString("calls = 0 function OnUpdate() calls = calls + 1 end");
  engine.Step(1.0 / 30);
  lua().OnUpdate();
  EXPECT_EQ(eval<int>("calls"), 1);
  engine.Step(1.0 / 30);
  lua().OnUpdate();
  EXPECT_EQ(eval<int>("calls"), 2);
}

TEST_F(XLuaMgrTest, TheTickReleasesDestroyedObjectsAboutEveryTenthOfASecond) {
  engine::GameObject& object = makeObject("Watched");
  lua().Env().Globals().Set("watched", &object);
  engine::GameObject::DestroyImmediate(&object);
  ASSERT_EQ(lua().Env().LiveObjectCount(), 1u);
  engine.Step(0.05);
  lua().OnUpdate();
  EXPECT_EQ(lua().Env().LiveObjectCount(), 1u) << "not yet 0.1 s of game time";
  engine.Step(0.06);
  lua().OnUpdate();
  EXPECT_EQ(lua().Env().LiveObjectCount(), 0u);
  EXPECT_TRUE(eval<bool>("Client.IsNull(watched)"));
}

TEST_F(XLuaMgrTest, LuaCallReachesAFunctionOfANamedTable) {
  lua().DoString("Shop = { Open = function(a, b) opened = (a or 0) + (b or 0) end }");
  lua().LuaCall("Shop", "Open");
  EXPECT_EQ(eval<int>("opened"), 0);
  lua().LuaCall("Shop", "Open", 2, 3);
  EXPECT_EQ(eval<int>("opened"), 5);
  lua().LuaCall("Shop", "Missing");
  EXPECT_THAT(errors(), IsEmpty());

  lua().LuaCall("Bank", "Open");
  lua().LuaCall("Bank", "Open", 1);
  const auto logged = errors();
  ASSERT_THAT(logged, SizeIs(2)) << "one error per call, nothing called";
  EXPECT_THAT(logged[0], HasSubstr("luaTable not exist ,Bank"));
  EXPECT_THAT(logged[1], HasSubstr("luaTable not exist  ,Bank"));
}

TEST_F(XLuaMgrTest, DoStringLogsErrorsAndReturns) {
  lua().DoString("");
  EXPECT_THAT(errors(), IsEmpty());
  lua().DoString("local = 1");
  ASSERT_THAT(errors(), SizeIs(1));
  EXPECT_THAT(errors()[0], HasSubstr("[string \"chunk\"]:1:"));
  lua().DoString("error('boom')");
  EXPECT_THAT(errors(), SizeIs(2));
}

TEST_F(XLuaMgrTest, CreateByNewGivesTheTableOfNew) {
  sources["Ui/Panel"] = "return { New = function(owner) return { owner = owner } end }";
  sources["Ui/NotATable"] = "return { New = function() return 1 end }";
  const lua::LuaTable panel = lua().CreateByNew("Ui/Panel", lua().ToLuaRef(std::string("me")));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel.Get<std::string>("owner"), "me");
  EXPECT_FALSE(lua().CreateByNew("Ui/NotATable", lua().ToLuaRef(1)));
}

TEST_F(XLuaMgrTest, GetLuaTableIsOneLevelOfTheGlobals) {
  lua().DoString("Outer = { Inner = {} }");
  EXPECT_TRUE(lua().GetLuaTable("Outer"));
  EXPECT_FALSE(lua().GetLuaTable("Outer.Inner"));
  EXPECT_EQ(lua().GetLuaTable("").Get<lua::LuaTable>("Outer").Get<lua::LuaTable>("Inner").Type(), LUA_TTABLE);
}

TEST_F(XLuaMgrTest, DisposingIsRefusedWhileLuaFunctionsAreHeldOrLuaRuns) {
  lua().DoString("function Held() end");
  {
    const auto held = lua().Env().Globals().Get<lua::LuaFunction>("Held");
    lua().DisposeEnv();
    EXPECT_TRUE(lua().HasEnv());
    EXPECT_TRUE(capture.contains("function 'Held'"));
    EXPECT_THROW(XLuaMgr::ReCreate(), lua::LuaException);
  }
  lua().DoString("ok, failure = pcall(Client.XLuaMgr.ReCreate)");
  EXPECT_FALSE(eval<bool>("ok"));
  EXPECT_TRUE(lua().HasEnv());

  lua().DoString("marker = true");
  XLuaMgr::ReCreate();
  EXPECT_FALSE(eval<bool>("marker ~= nil")) << "a fresh environment";
}

TEST_F(XLuaMgrTest, AnEnvironmentRegistersTheClassesItWasGiven) {
  EXPECT_TRUE(eval<bool>("Client.ResMgr ~= nil"));
  lua().SetClasses(LuaHostLuaClasses());
  EXPECT_TRUE(eval<bool>("Client.ResMgr ~= nil")) << "the running environment keeps its classes";
  XLuaMgr::ReCreate();
  EXPECT_TRUE(eval<bool>("Client.XLuaMgr ~= nil and Client.XLuaEvent ~= nil"));
  EXPECT_TRUE(eval<bool>("rawget(Client, 'ResMgr') == nil"));
  lua().SetClasses(ClientLuaClasses());
}

// The message is data: text that would end a string literal stays text.
TEST_F(XLuaMgrTest, PrintTracebackPrintsItsMessageAndTheLuaStack) {
  lua().DoString("function print(text) printed = text end");
  lua().PrintTraceback("Prefabs/Shop')) injected = true --");
  EXPECT_THAT(eval<std::string>("printed"), StartsWith("Prefabs/Shop')) injected = true --\nstack traceback:"));
  EXPECT_TRUE(eval<bool>("injected == nil"));
  lua().DisposeEnv();
  lua().PrintTraceback("no environment");
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(XLuaMgrTest, OnlyTheThreadThatCreatedTheEnvironmentIsMain) {
  EXPECT_TRUE(lua().IsMainThread());
  bool workerIsMain = true;
  std::thread worker([&] { workerIsMain = lua().IsMainThread(); });
  worker.join();
  EXPECT_FALSE(workerIsMain);
}

}  // namespace
}  // namespace ashen::testing
