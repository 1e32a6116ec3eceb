// Client.ConnEvent.Connected and Disconnected: the connection events a script may queue.
#include "net/conn_event.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

constexpr ConnEvent kConnected = ConnEvent::Connected;
constexpr ConnEvent kDisconnected = ConnEvent::Disconnected;

}  // namespace

const lua::ClassInfo& ConnEventLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kConnected>("Connected"),
      lua::StaticProperty<&kDisconnected>("Disconnected"),
  };
  static constexpr lua::ClassInfo kClass{"ConnEvent", kMembers};
  return kClass;
}

}  // namespace ashen
