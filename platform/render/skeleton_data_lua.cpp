// The Lua surface of skeletal animation data: asset handles that scripts pass back to the framework.
#include "platform/render/skeleton_data.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const SkeletonData*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<SkeletonData, bundle::BundleObject>("SkeletonData", {});
  return kClass;
}

}  // namespace ashen::render
