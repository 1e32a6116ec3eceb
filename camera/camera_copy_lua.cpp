// The Lua surface of the camera copy.
#include "camera/camera_copy.h"

#include "platform/lua/class_binding.h"
#include "platform/render/camera.h"

namespace ashen {

// Assigning `Camera` from a script runs SetCamera, so `SyncTransform` must be set before it for
// the placement to be copied at once.
const lua::ClassInfo& LuaClassOf(const CameraCopy*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CameraCopy::SyncTransform>("SyncTransform"),
      lua::Property<&CameraCopy::Camera, &CameraCopy::SetCamera>("Camera"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<CameraCopy, engine::Component>("CameraCopy", kMembers);
  return kClass;
}

}  // namespace ashen
