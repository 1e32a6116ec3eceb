// The Lua surface of NetworkManager: the socket operations, the queue entry points, the HTTP
// operations and the fields Lua tunes. Lua subscribes to ConnectEvent with AddConnectEvent,
// which gives the id that RemoveConnectEvent takes; such subscriptions end with the Lua world
// (DisposeLuaTable).
#include "net/network_manager.h"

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

int AddLuaConnectEvent(NetworkManager& manager, lua::LuaFunction listener) {
  auto function = std::make_shared<lua::LuaFunction>(std::move(listener));
  return manager.AddConnectEvent([function](bool connected) { function->Call(connected); }, true);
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
  };
  static constexpr lua::ClassInfo kClass{"NetworkManager", kMembers};
  return kClass;
}

}  // namespace ashen
