// LuaAnimationEvent: the component whose action method animation-clip events call by name; it
// runs the callback Lua registered under the event's name. The callbacks are shared by every
// such component. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class LuaAnimationEvent : public engine::Component {
 public:
  using LuaCallback = std::function<void()>;

  // The first registration of a name stays.
  static void AddEvent(const std::string& name, LuaCallback callback);
  static void Clear();
  // Runs the callback registered under the name; an unknown name does nothing.
  void DoAction(const std::string& name);
};

const lua::ClassInfo& LuaClassOf(const LuaAnimationEvent*);

}  // namespace ashen
