/*
 * Gathers the addresses of the functions that describe the map's scene classes to Lua into one
 * list. The list holds functions, not descriptions, so building it calls none of them; a class
 * joins it by one more entry and the header that declares it.
 */
#include "camera/camera_scene_lua_classes.h"

#include "camera/building_screen_blur.h"
#include "camera/capture_screen_blur.h"
#include "camera/input_mgr.h"
#include "camera/loop_map_layer.h"
#include "camera/object_util.h"
#include "camera/renderer_visible_checker.h"
#include "camera/screen_blur.h"
#include "camera/stage_camera.h"
#include "camera/touchable_controller.h"
#include "camera/touchable_object.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList CameraSceneLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<TouchableController>,
      &lua::ClassOf<TouchableObject>,
      &lua::ClassOf<RendererVisibleChecker>,
      &lua::ClassOf<CaptureScreenBlur>,
      &lua::ClassOf<ScreenBlur>,
      &lua::ClassOf<BuildingScreenBlur>,
      &lua::ClassOf<StageCamera>,
      &lua::ClassOf<ObjectUtil>,
      &lua::ClassOf<InputMgr>,
      &lua::ClassOf<LoopMapLayer>,
  };
  // The table is static, so the entries outlive this call.
  return kClasses;
}

}  // namespace ashen
