#include "net/net_lua_classes.h"

#include "net/byte_buffer.h"
#include "net/conn_event.h"
#include "net/network_manager.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList NetLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<NetworkManager>,
      &lua::ClassOf<ByteBuffer>,
      &ConnEventLuaValues,
  };
  return kClasses;
}

}  // namespace ashen
