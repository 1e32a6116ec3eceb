// Client.BuildingScreenBlur: the focused building's backdrop; BlurEvent takes a Lua function
// (or nil), and reading it tells whether one is set.
#include "camera/building_screen_blur.h"

#include <functional>

#include "camera/capture_screen_blur.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

bool HasBlurEvent(const BuildingScreenBlur& backdrop) { return static_cast<bool>(backdrop.BlurEvent); }
// An empty handler clears the event: HasBlurEvent then returns false and onBlur skips the call.
void SetBlurEvent(BuildingScreenBlur& backdrop, std::function<void()> handler) { backdrop.BlurEvent = std::move(handler); }

// The locked pointer ends with this call, so the result is borrowed: it is valid only while
// something else owns the camera, and null once the camera is gone. The next two getters follow
// the same rule.
render::Camera* BlurCamera(const BuildingScreenBlur& backdrop) { return backdrop.blurCamera.lock().get(); }
engine::GameObject* Mask(const BuildingScreenBlur& backdrop) { return backdrop.mask.lock().get(); }
CaptureScreenBlur* Capture(const BuildingScreenBlur& backdrop) { return backdrop.captureScreenBlur.lock().get(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const BuildingScreenBlur*) {
  // Both tables are static because LuaClassOf returns a reference that must outlive the call. The
  // three weak references are bound with a getter alone, while BlurEvent also has a setter.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&HasBlurEvent, &SetBlurEvent>("BlurEvent"),
      lua::Property<&BlurCamera>("blurCamera"),
      lua::Property<&Mask>("mask"),
      lua::Property<&Capture>("captureScreenBlur"),
      lua::Property<&BuildingScreenBlur::_rt>("_rt"),
      lua::Method<&BuildingScreenBlur::StartCapture>("StartCapture"),
      lua::Method<&BuildingScreenBlur::StopCapture>("StopCapture"),
      lua::Method<&BuildingScreenBlur::SetBlurSize>("SetBlurSize"),
      lua::Method<&BuildingScreenBlur::SetMaskTexture>("SetMaskTexture"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<BuildingScreenBlur, engine::Component>("BuildingScreenBlur", kMembers);
  return kClass;
}

}  // namespace ashen
