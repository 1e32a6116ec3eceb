#include "lua/x_lua_event.h"

#include <concurrentqueue.h>

#include <map>
#include <span>
#include <utility>

#include "base/log.h"
#include "lua/x_lua_mgr.h"

namespace ashen {
namespace {

struct Handlers {
  std::map<std::string, lua::LuaFunction, std::less<>> _callbacks;
  std::map<std::string, lua::LuaFunction, std::less<>> _notOnceCallbacks;
};

// Main thread only.
Handlers& MainThreadHandlers() {
  static Handlers handlers;
  return handlers;
}

moodycamel::ConcurrentQueue<EventItem>& EventQueue() {
  static moodycamel::ConcurrentQueue<EventItem> queue;
  return queue;
}

void InnerCallEvent(const std::string& name, std::span<const EventArg> args) {
  Log::Info("InnerCallEvent开始调用: " + name);
  Handlers& handlers = MainThreadHandlers();
  if (const auto once = handlers._callbacks.find(name); once != handlers._callbacks.end()) {
    const lua::LuaFunction handler = std::move(once->second);
    XLuaEvent::RemoveEvent(name);
    handler.CallUnpacked(args);
  }
  if (const auto persistent = handlers._notOnceCallbacks.find(name); persistent != handlers._notOnceCallbacks.end()) {
    // A copy: the handler may remove itself while it runs.
    lua_State* state = persistent->second.Push();
    const lua::LuaFunction handler(state, -1);
    lua_pop(state, 1);
    handler.CallUnpacked(args);
  }
}

}  // namespace

void XLuaEvent::AddEvent(const std::string& name, lua::LuaFunction handler) {
  MainThreadHandlers()._callbacks.try_emplace(name, std::move(handler));
}

void XLuaEvent::AddNotOnceEvent(const std::string& name, lua::LuaFunction handler) {
  MainThreadHandlers()._notOnceCallbacks.try_emplace(name, std::move(handler));
}

void XLuaEvent::RemoveEvent(const std::string& name) {
  Handlers& handlers = MainThreadHandlers();
  handlers._callbacks.erase(name);
  handlers._notOnceCallbacks.erase(name);
}

void XLuaEvent::Clear() {
  Handlers& handlers = MainThreadHandlers();
  handlers._callbacks.clear();
  handlers._notOnceCallbacks.clear();
  EventItem dropped;
  while (EventQueue().try_dequeue(dropped)) {
  }
}

void XLuaEvent::CallEvent(const std::string& name, std::vector<EventArg> args) {
  if (XLuaMgr::Instance().IsMainThread()) {
    InnerCallEvent(name, args);
    return;
  }
  Log::Info("不是主线程，先缓存" + name);
  EventQueue().enqueue(EventItem{name, std::move(args)});
}

void XLuaEvent::Update() {
  if (!XLuaMgr::Instance().IsMainThread()) {
    return;
  }
  EventItem item;
  if (EventQueue().try_dequeue(item)) {
    Log::Info("是主线程，开始调用, " + item.Name);
    InnerCallEvent(item.Name, item.Args);
  }
}

}  // namespace ashen
