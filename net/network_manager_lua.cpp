// The Lua surface of NetworkManager: the socket operations, the queue entry points, the HTTP
// operations and the fields Lua tunes. Lua subscribes to ConnectEvent as to an event,
// manager:ConnectEvent("+", f) and ("-", f), or with AddConnectEvent, which gives the id that
// RemoveConnectEvent takes; such subscriptions end with the Lua world (DisposeLuaTable).
#include "net/network_manager.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/lua/lua_raw_pointer.h"
#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The payload is memory a Lua C module owns (a pb buffer's address, say), read before the
// call returns.
void SendFromPointer(NetworkManager& manager, lua::LuaRawPointer pointer, std::int32_t length, std::uint32_t msgId,
                     std::int32_t reqId) {
  manager.SendMessageEx(pointer.address, length, msgId, reqId);
}

int subscribe(NetworkManager& manager, lua::LuaFunction listener, const void* key) {
  auto function = std::make_shared<lua::LuaFunction>(std::move(listener));
  return manager.AddConnectEvent([function](bool connected) { function->Call(connected); }, true, key);
}

int AddLuaConnectEvent(NetworkManager& manager, lua::LuaFunction listener) {
  return subscribe(manager, std::move(listener), nullptr);
}

// manager:ConnectEvent("+", f) subscribes f, manager:ConnectEvent("-", f) removes the latest
// subscription of that same function: the shape scripts use for the framework's events.
int ConnectEventFromLua(lua_State* state) {
  return lua::RunAtBoundary(state, [state] {
    NetworkManager& manager = lua::CheckObject<NetworkManager>(state, 1);
    const std::string operation = lua::Check<std::string>(state, 2);
    lua::LuaFunction listener = lua::Check<lua::LuaFunction>(state, 3);
    const void* key = lua_topointer(state, 3);
    if (operation == "+") {
      subscribe(manager, std::move(listener), key);
    } else if (operation == "-") {
      manager.RemoveConnectEventByKey(key);
    } else {
      throw std::invalid_argument("ConnectEvent takes \"+\" to subscribe or \"-\" to unsubscribe, not \"" + operation + "\"");
    }
    return 0;
  });
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const NetworkManager*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&NetworkManager::Instance>("Instance"),
      lua::StaticProperty<&NetworkManager::BufferSize>("BufferSize"),
      lua::StaticProperty<&NetworkManager::BigBufferSize>("BigBufferSize"),
      lua::Function<&NetworkManager::HaveNetwork>("HaveNetwork"),
      lua::Function<&NetworkManager::AddConnEvent>("AddConnEvent"),
      lua::Function<&NetworkManager::AddEvent>("AddEvent"),
      lua::Function<&NetworkManager::CleanNetEvents>("CleanNetEvents"),
      lua::Function<&NetworkManager::Dispose>("Dispose"),
      lua::Function<&NetworkManager::DisposeLuaTable>("DisposeLuaTable"),
      lua::Method<&NetworkManager::ConnectServer>("ConnectServer"),
      lua::Method<&NetworkManager::ReConnect>("ReConnect"),
      lua::Method<&NetworkManager::IsConnected>("IsConnected"),
      lua::Method<&NetworkManager::Close>("Close"),
      lua::Method<&NetworkManager::SendMessage>("SendMessage"),
      lua::Method<&NetworkManager::SendMsg>("SendMsg"),
      lua::Method<&SendFromPointer>("SendMessageEx"),
      lua::Method<&AddLuaConnectEvent>("AddConnectEvent"),
      lua::Method<&NetworkManager::RemoveConnectEvent>("RemoveConnectEvent"),
      lua::Method<&NetworkManager::Get>("Get"),
      lua::Method<&NetworkManager::Post>("Post"),
      lua::Method<&NetworkManager::PostJson>("PostJson"),
      lua::Method<&NetworkManager::PostJsonWithStateCode>("PostJsonWithStateCode"),
      lua::Method<&NetworkManager::StopConnectHttp>("StopConnectHttp"),
      lua::Property<&NetworkManager::DispatchMessagePerTick>("DispatchMessagePerTick"),
      lua::Property<&NetworkManager::PostTimeout>("PostTimeout"),
      {"ConnectEvent", lua::MemberKind::Method, &ConnectEventFromLua, nullptr},
  };
  static constexpr lua::ClassInfo kClass{"NetworkManager", kMembers};
  return kClass;
}

}  // namespace ashen
