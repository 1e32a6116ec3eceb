// XLuaEvent: named events for Lua. Lua registers a function under an event name; the framework
// raises the event with arguments from any thread. An event raised on the main thread is
// delivered at once; one raised elsewhere waits in a lock-free queue and the main thread
// delivers queued events one per frame, each thread's events in the order it raised them.
//
// Only CallEvent may be called off the main thread; the handlers and Lua belong to the main
// thread.
#pragma once

#include <string>
#include <vector>

#include "lua/event_item.h"
#include "platform/lua/class_info.h"
#include "platform/lua/lua_function.h"

namespace ashen {

class XLuaEvent {
 public:
  // A one-shot handler; the first registration of a name stays.
  static void AddEvent(const std::string& name, lua::LuaFunction handler);
  // A persistent handler; the first registration of a name stays.
  static void AddNotOnceEvent(const std::string& name, lua::LuaFunction handler);
  // Removes both handlers of the name.
  static void RemoveEvent(const std::string& name);
  // Removes every handler and drops every queued event.
  static void Clear();
  static void CallEvent(const std::string& name, std::vector<EventArg> args);
  // Delivers the oldest queued event, if any; main thread only.
  static void Update();
};

const lua::ClassInfo& LuaClassOf(const XLuaEvent*);

}  // namespace ashen
