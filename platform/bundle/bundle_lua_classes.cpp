#include "platform/bundle/bundle_lua_classes.h"

#include "platform/bundle/bundle.h"
#include "platform/lua/stack.h"

namespace ashen::bundle {

lua::ClassList BundleLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Bundle>,
  };
  return kClasses;
}

}  // namespace ashen::bundle
