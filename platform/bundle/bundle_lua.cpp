// The Lua surface of bundles: the handles scripts get from the bundle manager and pass back to
// it, with the name they were asked for under and whether they are still open.
#include "platform/bundle/bundle.h"

#include "platform/lua/class_binding.h"

namespace ashen::bundle {

const lua::ClassInfo& LuaClassOf(const Bundle*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Bundle::name>("name"),
      lua::Property<&Bundle::isValid>("isValid"),
  };
  static constexpr lua::ClassInfo kClass{"Bundle", kMembers};
  return kClass;
}

}  // namespace ashen::bundle
