#include "lua/client_util_module.h"

#include <string_view>

#include "lua/x_lua_mgr.h"
#include "platform/lua/call_boundary.h"

namespace ashen {
namespace {

constexpr std::string_view kSource = R"lua(
local liveCallables = ...
local util = {}

function util.bind(f, ...)
  local bound = table.pack(...)
  return function(...)
    local all = table.pack(table.unpack(bound, 1, bound.n))
    local extra = table.pack(...)
    for i = 1, extra.n do all[bound.n + i] = extra[i] end
    return f(table.unpack(all, 1, bound.n + extra.n))
  end
end

function util.coroutine_call(f)
  return function(...)
    local ok, failure = coroutine.resume(coroutine.create(f), ...)
    if not ok then error(failure, 0) end
  end
end

function util.async_to_sync(f, position)
  return function(...)
    local co, isMain = coroutine.running()
    if isMain then error("async_to_sync: the call must run inside a coroutine", 2) end
    local args = table.pack(...)
    local at = position or args.n + 1
    local waiting, results = true, nil
    local function resume(...)
      if not waiting then return end
      waiting, results = false, table.pack(...)
      if coroutine.status(co) == "suspended" then
        local ok, failure = coroutine.resume(co)
        if not ok then error(failure, 0) end
      end
    end
    local count = math.max(args.n, at - 1) + 1
    for i = count - 1, at, -1 do args[i + 1] = args[i] end
    args[at] = resume
    f(table.unpack(args, 1, count))
    if waiting then coroutine.yield() end
    return table.unpack(results, 1, results.n)
  end
end

util.live_callables = liveCallables
return util
)lua";

int LiveCallables(lua_State* state) {
  return lua::RunAtBoundary(state, [state] {
    const std::vector<std::string> callables = XLuaMgr::Instance().Env().LiveCallables();
    lua_createtable(state, static_cast<int>(callables.size()), 0);
    lua_Integer index = 0;
    for (const std::string& callable : callables) {
      lua_pushlstring(state, callable.data(), callable.size());
      lua_rawseti(state, -2, ++index);
    }
    return 1;
  });
}

}  // namespace

int OpenClientUtil(lua_State* state) {
  if (luaL_loadbufferx(state, kSource.data(), kSource.size(), "=Client.util", "t") != LUA_OK) {
    return lua_error(state);
  }
  lua_pushcfunction(state, LiveCallables);
  lua_call(state, 1, 1);
  return 1;
}

}  // namespace ashen
