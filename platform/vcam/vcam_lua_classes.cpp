#include "platform/vcam/vcam_lua_classes.h"

#include "platform/lua/stack.h"
#include "platform/vcam/transposer.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen::vcam {

lua::ClassList VcamLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<VirtualCamera>,
      &lua::ClassOf<Transposer>,
      &lua::ClassOf<VirtualCameraBrain>,
  };
  return kClasses;
}

}  // namespace ashen::vcam
