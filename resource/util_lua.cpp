// The Lua surface of Util: every operation whose arguments Lua can give. Raw native buffers stay
// on the C++ side; streams are Client.Stream objects; vectors and rectangles are tables of named
// numbers (geometry_stack.h); a byte array and a text are the same thing to Lua, so Zip is
// bound once.
#include "resource/util.h"

#include <stdexcept>

#include "base/debuger.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/game_object.h"
#include "platform/lua/filesystem_path_stack.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"
#include "resource/stream.h"

namespace ashen {
namespace {

// The function at functionPath (dots descend into sub-tables) of the table that the module
// returns, called with args; none when there is no such function. A module that returns no
// table fails an assertion.
std::optional<std::vector<lua::LuaRef>> CallMethod(std::string_view modulePath, std::string_view functionPath,
                                                   std::span<const lua::LuaRef> args) {
  lua::LuaRef found = XLuaMgr::Instance().CallScript(modulePath);
  Debuger::Assert(found.Type() == LUA_TTABLE, "{0} Script Must Return Lua Table with functions!", modulePath);
  std::string_view rest = functionPath;
  for (;;) {
    const std::size_t dot = rest.find('.');
    if (found.Type() != LUA_TTABLE) {
      return std::nullopt;
    }
    found = found.As<lua::LuaTable>().Get<lua::LuaRef>(rest.substr(0, dot));
    if (dot == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(dot + 1);
  }
  if (found.Type() != LUA_TFUNCTION) {
    return std::nullopt;
  }
  return found.As<lua::LuaFunction>().CallUnpacked(args);
}

// Util.CallMethod(modulePath, functionPath, ...): the arguments after the two paths go to the
// function, and its results come back as they are; nil when there is no such function.
int CallMethodFromLua(lua_State* state) {
  return lua::RunAtBoundary(state, [state] {
    const std::string modulePath = luaL_checkstring(state, 1);
    const std::string functionPath = luaL_checkstring(state, 2);
    std::vector<lua::LuaRef> args;
    for (int index = 3; index <= lua_gettop(state); ++index) {
      args.emplace_back(state, index);
    }
    const std::optional<std::vector<lua::LuaRef>> results = CallMethod(modulePath, functionPath, args);
    if (!results) {
      lua_pushnil(state);
      return 1;
    }
    luaL_checkstack(state, static_cast<int>(results->size()), "too many results");
    for (const lua::LuaRef& result : *results) {
      result.PushOnto(state);
    }
    return static_cast<int>(results->size());
  });
}

std::string Md5FileStream(Stream& stream) { return Util::Md5FileStream(stream.io()); }

// A stream copied into itself would grow as fast as it is read, for ever.
void CopyTo(Stream& source, Stream& target) {
  if (&source == &target) throw std::invalid_argument("CopyTo: a stream cannot be copied into itself");
  Util::CopyTo(source.io(), target.io());
}

// Util.Random(min, max): the integer form when both bounds are Lua integers, the float form
// otherwise, so Random(0.0, 1.0) gives fractions as a script expects.
int RandomFromLua(lua_State* state) {
  return lua::RunAtBoundary(state, [state] {
    if (lua_isinteger(state, 1) && lua_isinteger(state, 2)) {
      lua::Push(state, Util::Random(lua::Check<std::int32_t>(state, 1), lua::Check<std::int32_t>(state, 2)));
    } else {
      lua::Push(state, Util::Random(lua::Check<float>(state, 1), lua::Check<float>(state, 2)));
    }
    return 1;
  });
}

// The crossings are appended to the script's list, as points {x, y}, which is also returned.
lua::LuaTable LineRectIntersection(glm::vec2 start, glm::vec2 end, engine::Rect rect, lua::LuaTable list) {
  std::vector<glm::vec2> points;
  Util::LineRectIntersection(start, end, {rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, points);
  for (const glm::vec2& point : points) list.Set(list.Length() + 1, point);
  return list;
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Util*) {
  using std::optional;
  using std::string_view;
  static constexpr lua::Member kMembers[] = {
      lua::Function<&Util::md5str>("md5str"),
      lua::Function<&Util::md5bytes>("md5bytes"),
      lua::Function<&Util::md5file>("md5file"),
      lua::Function<&Util::GetHexString>("GetHexString"),
      lua::Function<&Util::ClearMd5BuffChunk>("ClearMd5BuffChunk"),
      lua::Function<lua::Pick<Bytes(ByteView)>(&Util::Zip)>("Zip"),
      lua::Function<&Util::Unzip>("Unzip"),
      lua::Function<&Util::UnzipBytes>("UnzipBytes"),
      lua::Function<&Util::Strip>("Strip"),
      lua::Function<&Util::Escape>("Escape"),
      lua::Function<&Util::WriteFile>("WriteFile"),
      lua::Function<&Util::WriteTextFile>("WriteTextFile"),
      lua::Function<&Util::EnsureHaveDir>("EnsureHaveDir"),
      lua::Function<&Util::DeleteFile>("DeleteFile"),
      lua::Function<&Util::DeleteDir>("DeleteDir"),
      lua::Function<&Util::fileSize>("fileSize"),
      lua::Function<&Util::GetFileText>("GetFileText"),
      lua::Function<&Util::FromBase64String>("FromBase64String"),
      lua::Function<&Util::IsIgnoreFile>("IsIgnoreFile"),
      lua::Function<&Util::PackZip>("PackZip"),
      lua::Function<lua::Pick<bool(const std::filesystem::path&, const std::filesystem::path&)>(&Util::DirectoryCopy)>(
          "DirectoryCopy"),
      lua::Function<lua::Pick<optional<std::int32_t>(double)>(&Util::Int),
                    lua::Pick<optional<std::int32_t>(string_view)>(&Util::Int)>("Int"),
      lua::Function<lua::Pick<optional<std::int64_t>(double)>(&Util::Long),
                    lua::Pick<optional<std::int64_t>(string_view)>(&Util::Long)>("Long"),
      lua::Function<lua::Pick<float(double)>(&Util::Float), lua::Pick<optional<float>(string_view)>(&Util::Float)>(
          "Float"),
      lua::Function<&Util::Uid>("Uid"),
      lua::Function<lua::Pick<std::int64_t()>(&Util::GetTime)>("GetTime"),
      lua::Function<lua::Pick<std::int64_t()>(&Util::GetTimestamp)>("GetTimestamp"),
      lua::Function<&Util::GetGBLength>("GetGBLength"),
      lua::Function<&Util::GetBaseVersion>("GetBaseVersion"),
      lua::Function<&Util::SinglePattern>("SinglePattern"),
      {"CallMethod", lua::MemberKind::Function, &CallMethodFromLua, nullptr},
      lua::Function<&Util::GetPlayformStr>("GetPlayformStr"),
      lua::Function<&Util::IsAndroid>("IsAndroid"),
      lua::Function<&Util::IsEditor>("IsEditor"),
      lua::Function<&Util::IsWin>("IsWin"),
      lua::Function<&Util::IsIos>("IsIos"),
      lua::Function<&Util::DebugBuild>("DebugBuild"),
      lua::Function<&Util::IsStageAvalible>("IsStageAvalible"),
      lua::Function<&Util::ModeInfo>("ModeInfo"),
      lua::Function<&Util::GetPlatformUrl>("GetPlatformUrl"),
      lua::Function<&Util::GetPlayerData>("GetPlayerData"),
      lua::Function<&Util::SetPlayerData>("SetPlayerData"),
      lua::Function<&Util::CleanPlayerData>("CleanPlayerData"),
      lua::Function<&Util::GetDeviceId>("GetDeviceId"),
      lua::Function<&Util::GetDeviceMemory>("GetDeviceMemory"),
      lua::Function<&Util::GetSystemInfoProcessorFrequency>("GetSystemInfoProcessorFrequency"),
      lua::Function<&Util::GetProcessorCount>("GetProcessorCount"),
      // Streams, random numbers, scene objects and geometry.
      lua::Function<&Md5FileStream>("Md5FileStream"),
      lua::Function<&CopyTo>("CopyTo"),
      {"Random", lua::MemberKind::Function, &RandomFromLua, nullptr},
      lua::Function<&Util::Child>("Child"),
      lua::Function<&Util::Peer>("Peer"),
      lua::Function<&Util::ClearChild>("ClearChild"),
      lua::Function<&LineRectIntersection>("LineRectIntersection"),
  };
  static constexpr lua::ClassInfo kClass{"Util", kMembers};
  return kClass;
}

}  // namespace ashen
