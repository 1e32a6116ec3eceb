/*
 * Gathers the map camera's Lua classes into one list for registration.
 */
#include "camera/camera_lua_classes.h"

#include "camera/camera_controller.h"
#include "camera/camera_copy.h"
#include "camera/camera_setting.h"
#include "camera/custom_virtual_camera.h"
#include "camera/touch_vector3.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList CameraLuaClasses() {
  // A new camera class needs an entry here to be part of the list. The array is static so that the
  // returned list can refer to it.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<TouchVector3>,
      &lua::ClassOf<CameraSetting>,
      &lua::ClassOf<CameraController>,
      &lua::ClassOf<CameraCopy>,
      &lua::ClassOf<CustomVirtualCamera>,
  };
  return kClasses;
}

}  // namespace ashen
