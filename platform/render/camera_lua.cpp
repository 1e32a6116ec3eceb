// The Lua surface of cameras: their view settings, the main camera, and conversions between
// world, viewport and screen points; rays cross as geometry_stack.h gives them.
#include "platform/render/camera.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/render_texture.h"

namespace ashen::render {

// The pointer parameter has no name and is not read: its type alone picks this overload of
// LuaClassOf, so a null Camera pointer serves as well.
const lua::ClassInfo& LuaClassOf(const Camera*) {
  // Most entries name one data member, whereas aspect pairs a getter with a setter: a ratio set by
  // a script stays until ResetAspect is called. clearFlags, rect and postProcess have no entry
  // here.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&Camera::main>("main"),
      lua::Property<&Camera::orthographic>("orthographic"),
      lua::Property<&Camera::orthographicSize>("orthographicSize"),
      lua::Property<&Camera::fieldOfView>("fieldOfView"),
      lua::Property<&Camera::nearClipPlane>("nearClipPlane"),
      lua::Property<&Camera::farClipPlane>("farClipPlane"),
      lua::Property<&Camera::aspect, &Camera::SetAspect>("aspect"),
      lua::Property<&Camera::depth>("depth"),
      lua::Property<&Camera::cullingMask>("cullingMask"),
      lua::Property<&Camera::backgroundColor>("backgroundColor"),
      lua::Property<&Camera::targetTexture>("targetTexture"),
      lua::Method<&Camera::ResetAspect>("ResetAspect"),
      lua::Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint"),
      lua::Method<&Camera::ViewportToScreenPoint>("ViewportToScreenPoint"),
      lua::Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint"),
      lua::Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint"),
      lua::Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint"),
      lua::Method<&Camera::ScreenPointToRay>("ScreenPointToRay"),
      lua::Method<&Camera::ViewportPointToRay>("ViewportPointToRay"),
  };
  // The base given here has to match the C++ base of Camera, which is engine::Component. Static
  // storage keeps the returned reference valid after the call.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Camera, engine::Component>("Camera", kMembers);
  return kClass;
}

}  // namespace ashen::render
