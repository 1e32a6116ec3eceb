// The Lua surface of NetStepName.
#include "sdk/net_step_name.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The pointer parameter only selects the overload by type, so no NetStepName object is needed.
const lua::ClassInfo& LuaClassOf(const NetStepName*) {
  // Scripts get the whole text, number prefix included. A constant added to the struct needs a row
  // here as well to appear in this table.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&NetStepName::CHECK_UPDATE_BEGIN>("CHECK_UPDATE_BEGIN"),
      lua::StaticProperty<&NetStepName::CHECK_UPDATE_FAIL>("CHECK_UPDATE_FAIL"),
      lua::StaticProperty<&NetStepName::CHECK_UPDATE_END>("CHECK_UPDATE_END"),
      lua::StaticProperty<&NetStepName::RESOURCE_UPDATE_BEGIN>("RESOURCE_UPDATE_BEGIN"),
      lua::StaticProperty<&NetStepName::RESOURCE_UPDATE_FAIL>("RESOURCE_UPDATE_FAIL"),
      lua::StaticProperty<&NetStepName::RESOURCE_UPDATE_END>("RESOURCE_UPDATE_END"),
      lua::StaticProperty<&NetStepName::TCP_DISCONNECT>("TCP_DISCONNECT"),
  };
  static constexpr lua::ClassInfo kClass{"NetStepName", kMembers};
  return kClass;
}

}  // namespace ashen
