// Client.TimeLineManager: Client.TimeLineManager.Instance:PlayTimeLine(director, id), the pause
// answer, the finish event (mgr:onFinished("+", f) and mgr:onFinished("-", f)) and the state.
#include "timeline/time_line_manager.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"

namespace ashen {
namespace {

// A Lua function is told apart by its identity, which its reference keeps stable.
const void* IdentityOf(const lua::LuaFunction& function) {
  // Push leaves the function on the Lua stack. Its address is read from the top, and the pop
  // restores the stack height.
  lua_State* state = function.Push();
  const void* identity = lua_topointer(state, -1);
  lua_pop(state, 1);
  return identity;
}

void OnFinished(TimeLineManager& manager, const std::string& operation, lua::LuaFunction function) {
  // The key has to be taken before the function is moved into the subscriber below.
  const void* key = IdentityOf(function);
  if (operation == "+") {
    // std::function needs a copyable callable, and the manager copies it when it changes its list.
    // The shared pointer lets those copies hold one Lua function.
    manager.SubscribeFinished(key, [call = std::make_shared<lua::LuaFunction>(std::move(function))] { call->Call(); });
  } else if (operation == "-") {
    // Here the function serves only as a key, so a script must pass the same function it
    // subscribed; a new closure with equal text normally has another identity.
    manager.UnsubscribeFinished(key);
  } else {
    // Any other operation, such as "add", leaves the subscribers untouched.
    throw std::invalid_argument("onFinished takes \"+\" or \"-\" and a function");
  }
}

}  // namespace

// The pointer parameter is never read; its type alone selects this overload.
const lua::ClassInfo& LuaClassOf(const TimeLineManager*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&TimeLineManager::Instance>("Instance"),
      lua::Method<&TimeLineManager::PlayTimeLine>("PlayTimeLine"),
      lua::Method<&TimeLineManager::PauseTimeLine>("PauseTimeLine"),
      lua::Method<&TimeLineManager::SetFirstTruckBinding>("SetFirstTruckBinding"),
      lua::Method<&TimeLineManager::FinishEvent>("FinishEvent"),
      lua::Method<&TimeLineManager::ClearFinishEvent>("ClearFinishEvent"),
      lua::Method<&TimeLineManager::Clear>("Clear"),
      lua::Method<&OnFinished>("onFinished"),
      lua::Property<&TimeLineManager::curId>("curId"),
      lua::Property<&TimeLineManager::curPauseId>("curPauseId"),
      lua::Property<&TimeLineManager::markTime, &TimeLineManager::SetMarkTime>("markTime"),
      lua::Property<&TimeLineManager::skipMarkBack, &TimeLineManager::SetSkipMarkBack>("skipMarkBack"),
      lua::Property<&TimeLineManager::skipTime, &TimeLineManager::SetSkipTime>("skipTime"),
      lua::Property<&TimeLineManager::TimelineId>("TimelineId"),
      lua::Property<&TimeLineManager::pausedIds>("pausedIds"),
  };
  // The table and the class info are static, so the returned reference outlives the call.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<TimeLineManager, engine::Component>("TimeLineManager", kMembers);
  return kClass;
}

}  // namespace ashen
