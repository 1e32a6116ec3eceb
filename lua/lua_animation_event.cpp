#include "lua/lua_animation_event.h"

#include <map>
#include <utility>

namespace ashen {
namespace {

std::map<std::string, LuaAnimationEvent::LuaCallback, std::less<>>& Events() {
  static std::map<std::string, LuaAnimationEvent::LuaCallback, std::less<>> events;
  return events;
}

}  // namespace

void LuaAnimationEvent::AddEvent(const std::string& name, LuaCallback callback) {
  Events().try_emplace(name, std::move(callback));
}

void LuaAnimationEvent::Clear() { Events().clear(); }

void LuaAnimationEvent::DoAction(const std::string& name) {
  const auto found = Events().find(name);
  if (found == Events().end() || !found->second) {
    return;
  }
  // A copy: the callback may clear the events while it runs.
  const LuaCallback callback = found->second;
  callback();
}

}  // namespace ashen
