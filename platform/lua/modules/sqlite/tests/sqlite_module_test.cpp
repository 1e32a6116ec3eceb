// Runs the Lua test scripts of the "sqlite" module, each in a fresh Lua state with the module
// preloaded and a fresh temporary folder. A script registers cases with case(name, fn); every
// failing case is reported with its traceback.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/lua/modules/sqlite/sqlite_module.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrelude = R"lua(
FAILURES = {}
function case(name, body)
  local ok, err = xpcall(body, debug.traceback)
  if not ok then FAILURES[#FAILURES + 1] = name .. ": " .. tostring(err) end
  collectgarbage()
end
function eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what or "value", tostring(expected),
                        tostring(actual)), 2)
  end
end
function raises(pattern, fn, ...)
  local ok, err = pcall(fn, ...)
  if ok then error("expected an error matching '" .. pattern .. "'", 2) end
  if not tostring(err):find(pattern) then
    error("error '" .. tostring(err) .. "' does not match '" .. pattern .. "'", 2)
  end
end
)lua";

fs::path ScriptDirectory() {
  const char* root = std::getenv("ASHEN_SOURCE_DIR");
  return fs::path(root != nullptr ? root : ".") / "platform/lua/modules/sqlite/tests";
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("sqlite-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

lua_State* NewStateWithModule() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L, luaopen_lsqlite3);
  lua_setfield(L, -2, "sqlite");
  lua_pop(L, 1);
  return L;
}

void RunChunk(lua_State* L, const char* chunk) {
  ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
}

class SqliteScript : public testing::TestWithParam<const char*> {};

TEST_P(SqliteScript, AllCasesPass) {
  TemporaryFolder folder;
  lua_State* L = NewStateWithModule();
  lua_pushstring(L, (folder.Path().string() + "/").c_str());
  lua_setglobal(L, "TEMP_DIR");

  RunChunk(L, kPrelude);
  const fs::path script = ScriptDirectory() / (std::string(GetParam()) + ".lua");
  ASSERT_EQ(luaL_dofile(L, script.string().c_str()), LUA_OK) << lua_tostring(L, -1);

  lua_getglobal(L, "FAILURES");
  const lua_Integer failures = luaL_len(L, -1);
  for (lua_Integer i = 1; i <= failures; ++i) {
    lua_geti(L, -1, i);
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_close(L);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SqliteScript,
                         testing::Values("conventions", "iterators", "binding", "values",
                                         "functions", "hooks", "backup", "lifecycle"),
                         [](const testing::TestParamInfo<const char*>& script) {
                           return std::string(script.param);
                         });

// Another Lua state borrows the connection, hooks into it and goes away: the owner's
// connection must not call into the dead state afterwards.
TEST(SqliteBorrowedConnection, OutlivesTheStateThatBorrowedIt) {
  lua_State* owner = NewStateWithModule();
  RunChunk(owner, "db = require('sqlite').open_memory() ptr = db:get_ptr()");
  lua_getglobal(owner, "ptr");
  void* handle = lua_touserdata(owner, -1);
  lua_pop(owner, 1);

  lua_State* borrower = NewStateWithModule();
  lua_pushlightuserdata(borrower, handle);
  lua_setglobal(borrower, "ptr");
  RunChunk(borrower, R"lua(
    local db = require('sqlite').open_ptr(ptr)
    assert(db:create_function('f', 0, function(ctx) ctx:result(1) end))
    db:create_collation('c', function() return 0 end)
    db:update_hook(function() end)
    db:commit_hook(function() end)
    db:trace(function() end)
    local stmt = db:prepare('SELECT f()')
  )lua");
  lua_close(borrower);

  RunChunk(owner, R"lua(
    assert(db:prepare('SELECT f()') == nil, 'function gone')
    assert(db:prepare("SELECT 'a' = 'b' COLLATE c") == nil, 'collation gone')
    assert(db:exec('CREATE TABLE t(x); INSERT INTO t VALUES (1)') == 0, db:errmsg())
    assert(db:close() == 0, 'the borrower left no statement behind')
  )lua");
  lua_close(owner);
}

}  // namespace
