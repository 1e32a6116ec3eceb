#include "lua/x_lua_mgr.h"

#include <utility>

#include "lua/client_util_module.h"
#include "platform/engine/engine.h"
#include "platform/lua/modules/bundled_modules.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/sqlite/sqlite_module.h"
#include "platform/lua/stack_guard.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

// The module path travels as the chunk's argument, so no path can change what the chunk does.
constexpr std::string_view kRequireChunk = "return require(...)";
// DoFile's module expression is evaluated alone, with no globals to reach.
constexpr std::string_view kEvaluateExpression =
    "local expression = ... return assert(load('return ' .. expression, 'chunk', 't', {}))()";
constexpr std::string_view kPrintTraceback = "print(debug.traceback(...))";

// The game's modules are the text assets of its Lua bundles.
std::optional<codec::Bytes> ReadGameModule(const std::string& moduleName) { return ResMgr::GetLuaFile(moduleName); }

// Loads a fixed chunk (text only) under the name "chunk", as a function to call.
lua::LuaFunction LoadFixedChunk(lua::LuaEnv& env, std::string_view source) {
  lua_State* state = env.State();
  lua::StackGuard guard(state);
  if (luaL_loadbufferx(state, source.data(), source.size(), "chunk", "t") != LUA_OK) {
    throw lua::EnvState::Of(state).TakeError(state);
  }
  lua::LuaFunction chunk(state, -1);
  lua_pop(state, 1);
  return chunk;
}

}  // namespace

XLuaMgr::XLuaMgr() : luaSource_(ReadGameModule) {}

XLuaMgr& XLuaMgr::Instance() {
  // Shared, so that Lua can hold it as a watched object like any other.
  static const std::shared_ptr<XLuaMgr> instance(new XLuaMgr());
  return *instance;
}

lua::LuaEnv& XLuaMgr::Env() const {
  if (!luaEnv_) {
    throw lua::LuaException("Lua env is null!");
  }
  return *luaEnv_;
}

void XLuaMgr::InitEnv() {
  if (luaEnv_) {
    return;
  }
  mainThreadId_.store(std::this_thread::get_id());
  luaEnv_ = std::make_unique<lua::LuaEnv>();
  lastGCTime_ = 0;
  SetMaxCheckPerTick(kMaxCheckPerTick);
  luaEnv_->AddLoader(&XLuaMgr::CustomLoader);
  RegisterModules();
  for (const auto classOf : classes_) {
    luaEnv_->RegisterClass(classOf());
  }
}

void XLuaMgr::SetClasses(lua::ClassList classes) { classes_.assign(classes.begin(), classes.end()); }

void XLuaMgr::RegisterModules() {
  luaEnv_->RegisterBuiltin("sqlite", luaopen_lsqlite3);
  luaEnv_->RegisterBuiltin("pb", luaopen_pb);
  // Server messages reach Lua as an address and a length, decoded in place through this one.
  luaEnv_->RegisterBuiltin("pb.unsafe", luaopen_pb_unsafe);
  luaEnv_->RegisterBuiltin("pbBuffer", luaopen_pb_buffer);
  lua::RegisterBundledModules(*luaEnv_);
  luaEnv_->RegisterBuiltin(kUtilityModule, OpenClientUtil);
}

bool XLuaMgr::IsRunningLua() const {
  if (!luaEnv_) {
    return false;
  }
  lua_Debug frame{};
  return lua_getstack(luaEnv_->State(), 0, &frame) != 0;
}

bool XLuaMgr::TryDispose() {
  if (IsRunningLua()) {
    Log::Error("the Lua environment cannot be disposed while Lua code runs");
    return false;
  }
  // A function of this environment must never be called in the next one.
  mainUpdate_.Reset();
  if (!luaEnv_->Dispose()) {
    luaEnv_->LogLiveCallables();
    return false;
  }
  luaEnv_.reset();
  return true;
}

void XLuaMgr::DisposeEnv() {
  if (luaEnv_) {
    TryDispose();
  }
}

void XLuaMgr::ReCreate() {
  XLuaMgr& manager = Instance();
  if (manager.luaEnv_ && !manager.TryDispose()) {
    throw lua::LuaException("the Lua environment cannot be disposed");
  }
  manager.InitEnv();
}

void XLuaMgr::SetMaxCheckPerTick(int count) { Env().SetMaxCheckPerTick(count); }

std::optional<codec::Bytes> XLuaMgr::CustomLoader(std::string& moduleName) {
  if (moduleName == kUtilityModule || moduleName == kDebuggerCoreModule) {
    return std::nullopt;
  }
  std::optional<codec::Bytes> bytes = Instance().luaSource_(moduleName);
  if (bytes && bytes->empty()) {
    return std::nullopt;
  }
  return bytes;
}

void XLuaMgr::SetLuaSource(LuaSource source) {
  Instance().luaSource_ = source ? std::move(source) : LuaSource(ReadGameModule);
}

void XLuaMgr::DoString(std::string_view source) {
  if (source.empty()) {
    return;
  }
  try {
    Env().DoString(source, "chunk");
  } catch (const std::exception& error) {
    Log::LogException(error);
  }
}

void XLuaMgr::PrintTraceback(std::string_view message) {
  if (!luaEnv_) {
    return;
  }
  try {
    LoadFixedChunk(*luaEnv_, kPrintTraceback).Call(message);
  } catch (const std::exception& error) {
    Log::LogException(error);
  }
}

void XLuaMgr::DoFile(std::string_view moduleExpression) {
  if (moduleExpression.empty()) {
    return;
  }
  lua::LuaEnv& env = Env();
  std::vector<lua::LuaRef> name = LoadFixedChunk(env, kEvaluateExpression).CallMulti(moduleExpression);
  RequireResults(name.empty() ? lua::LuaRef() : std::move(name.front()));
}

std::vector<lua::LuaRef> XLuaMgr::RequireResults(const lua::LuaRef& path) {
  return LoadFixedChunk(Env(), kRequireChunk).CallMulti(path);
}

lua::LuaRef XLuaMgr::CallScript(std::string_view path) {
  if (!luaEnv_) {
    Log::Debug("_luaEnv is null");
    return {};
  }
  std::vector<lua::LuaRef> results = RequireResults(ToLuaRef(path));
  if (results.size() == 2) {
    Log::Debug(std::string("pathname =").append(path));
  }
  if (results.size() == 1 || results.size() == 2) {
    return std::move(results.front());
  }
  return ArrayOf(results);
}

lua::LuaRef XLuaMgr::ArrayOf(const std::vector<lua::LuaRef>& values) const {
  lua_State* state = Env().State();
  lua::StackGuard guard(state);
  lua_createtable(state, static_cast<int>(values.size()), 0);
  lua_Integer index = 0;
  for (const lua::LuaRef& value : values) {
    value.PushOnto(state);
    lua_rawseti(state, -2, ++index);
  }
  lua::LuaRef array(state, -1);
  lua_pop(state, 1);
  return array;
}

bool XLuaMgr::ExecuteScript(std::string_view chunkName, codec::ByteView chunk, lua::LuaRef& value) {
  std::vector<lua::LuaRef> results = Env().DoBuffer(chunk, chunkName);
  value = results.size() == 1 ? std::move(results.front()) : ArrayOf(results);
  return true;
}

lua::LuaRef XLuaMgr::ExecuteScript(std::string_view chunkName, codec::ByteView chunk) {
  lua::LuaRef value;
  ExecuteScript(chunkName, chunk, value);
  return value;
}

lua::LuaTable XLuaMgr::CreateByNew(std::string_view path, const lua::LuaRef& object) {
  const lua::LuaRef module = CallScript(path);
  if (module.Type() != LUA_TTABLE) {
    return {};
  }
  const auto create = module.As<lua::LuaTable>().Get<std::optional<lua::LuaFunction>>("New");
  if (!create) {
    return {};
  }
  const lua::LuaRef made = create->Call<lua::LuaRef>(object);
  return made.Type() == LUA_TTABLE ? made.As<lua::LuaTable>() : lua::LuaTable();
}

bool XLuaMgr::HasScript(const std::string& relativePath) const { return ResMgr::ExistsAssetsBundle(relativePath); }

lua::LuaTable XLuaMgr::GetLuaTable(std::string_view name) const {
  lua::LuaTable globals = Env().Globals();
  if (name.empty()) {
    return globals;
  }
  return globals.Get<std::optional<lua::LuaTable>>(name).value_or(lua::LuaTable());
}

void XLuaMgr::LuaCall(std::string_view tableName, std::string_view functionName) {
  const lua::LuaTable table = GetLuaTable(tableName);
  if (!table) {
    Log::Error(std::string("luaTable not exist ,").append(tableName));
    return;
  }
  if (const auto function = table.Get<std::optional<lua::LuaFunction>>(functionName)) {
    function->Call();
  }
}

void XLuaMgr::OnUpdate() {
  if (!luaEnv_) {
    return;
  }
  const double now = engine::Engine::Current().time().time();
  if (now - lastGCTime_ > INTERVAL_GC_TIME) {
    luaEnv_->Tick();
    lastGCTime_ = now;
  }
  if (!mainUpdate_) {
    mainUpdate_ = luaEnv_->Globals().Get<std::optional<lua::LuaFunction>>("OnUpdate").value_or(lua::LuaFunction());
  }
  if (mainUpdate_) {
    mainUpdate_.Call();
  }
}

bool XLuaMgr::IsMainThread() const { return mainThreadId_.load() == std::this_thread::get_id(); }

}  // namespace ashen
