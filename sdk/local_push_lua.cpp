// The Lua surface of LocalPush; SendNotify reads its Lua table's keys.
#include "sdk/local_push.h"

#include "platform/lua/lua_table.h"
#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// Lets scripts pass one keyed table where C++ takes a struct. The initializers must stay in
// PushNotification's declaration order, or this does not compile.
void sendNotify(const lua::LuaTable& table) {
  LocalPush::SendNotify({.title = table.Get<std::string>("title"),
                         .content = table.Get<std::string>("content"),
                         .channel = table.Get<std::string>("channel"),
                         .intentData = table.Get<std::string>("intentData"),
                         .notificationID = table.Get<std::int32_t>("notificationID"),
                         .delayTime = table.Get<double>("delayTime")});
}

}  // namespace

// The pointer is unnamed and unread: its type alone selects this overload.
const lua::ClassInfo& LuaClassOf(const LocalPush*) {
  // SendNotify is bound to the wrapper above, not to the LocalPush method. OnNotificationReceived
  // has no row, as it is the host's entry point.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&LocalPush::Init>("Init"),
      lua::Function<&LocalPush::RequestPermission>("RequestPermission"),
      lua::Function<&LocalPush::CreatChannel>("CreatChannel"),
      lua::Function<&sendNotify>("SendNotify"),
      lua::Function<&LocalPush::StopAllNotify>("StopAllNotify"),
      lua::Function<&LocalPush::UnRegisteEvent>("UnRegisteEvent"),
  };
  static constexpr lua::ClassInfo kClass{"LocalPush", kMembers};
  return kClass;
}

}  // namespace ashen
