// Client.StageCamera: the UI camera's slot for the main view's capture component.
#include "camera/stage_camera.h"

#include "camera/capture_screen_blur.h"
#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const StageCamera*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&StageCamera::screenBlur, &StageCamera::SetScreenBlur>("screenBlur"),
  };
  static constexpr lua::ClassInfo kClass{"StageCamera", kMembers};
  return kClass;
}

}  // namespace ashen
