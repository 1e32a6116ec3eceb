#include "app/client_lua_classes.h"

#include <initializer_list>
#include <vector>

#include "app/ks_game.h"
#include "app/main.h"
#include "audio/audio_lua_classes.h"
#include "camera/camera_lua_classes.h"
#include "camera/camera_scene_lua_classes.h"
#include "hotupdate/hotupdate_lua_classes.h"
#include "lua/lua_host_lua_classes.h"
#include "map/map_lua_classes.h"
#include "media/media_lua_classes.h"
#include "net/net_lua_classes.h"
#include "path/path_lua_classes.h"
#include "platform/bundle/bundle_lua_classes.h"
#include "platform/engine/engine_lua_classes.h"
#include "platform/gesture/gesture_lua_classes.h"
#include "platform/lua/stack.h"
#include "platform/physics2d/physics2d_lua_classes.h"
#include "platform/render/render_lua_classes.h"
#include "platform/tween/tween_lua_classes.h"
#include "platform/vcam/vcam_lua_classes.h"
#include "resource/resource_lua_classes.h"
#include "sdk/sdk_lua_classes.h"
#include "timeline/timeline_lua_classes.h"
#include "ui/ui_lua_classes.h"

namespace ashen {
namespace {

lua::ClassList AppLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Main>,
      &lua::ClassOf<KSGame>,
  };
  return kClasses;
}

std::vector<lua::ClassOfFunction> Joined(std::initializer_list<lua::ClassList> lists) {
  std::vector<lua::ClassOfFunction> joined;
  for (const lua::ClassList list : lists) joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

}  // namespace

lua::ClassList ClientLuaClasses() {
  static const std::vector<lua::ClassOfFunction> kClasses = Joined({
      AppLuaClasses(),
      ResourceToolLuaClasses(),
      LuaHostLuaClasses(),
      engine::EngineLuaClasses(),
      render::RenderLuaClasses(),
      physics2d::Physics2DLuaClasses(),
      HotUpdateLuaClasses(),
      ResourceLuaClasses(),
      bundle::BundleLuaClasses(),
      NetLuaClasses(),
      UiLuaClasses(),
      SdkLuaClasses(),
      PathLuaClasses(),
      MapLuaClasses(),
      AudioLuaClasses(),
      tween::TweenLuaClasses(),
      gesture::GestureLuaClasses(),
      vcam::VcamLuaClasses(),
      CameraLuaClasses(),
      TimelineLuaClasses(),
      CameraSceneLuaClasses(),
      MediaLuaClasses(),
  });
  return kClasses;
}

}  // namespace ashen
