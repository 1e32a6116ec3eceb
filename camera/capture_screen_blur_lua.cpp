// Client.CaptureScreenBlur: scripts start and stop captures and listen to them with a Lua
// function, known by that function so that the same function removes it again.
#include "camera/capture_screen_blur.h"

#include <optional>
#include <utility>

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace ashen {
namespace {

// Identifies a function by the address of its Lua object, so separate handles to the same function
// give the same key. The key is only compared, never followed. The pop undoes the push and leaves
// the Lua stack as it was.
const void* KeyOf(const lua::LuaFunction& function) {
  lua_State* state = function.Push();
  const void* key = lua_topointer(state, -1);
  lua_pop(state, 1);
  return key;
}

void SetOnBlurAction(CaptureScreenBlur& capture, std::optional<lua::LuaFunction> action) {
  // Nil clears the listener whoever set it, unlike RemoveBlurAction, which asks for the matching
  // function.
  if (!action) {
    capture.SetOnBlurAction(nullptr, nullptr);
    return;
  }
  // Taken before the move below, while the handle still holds the function.
  const void* key = KeyOf(*action);
  // Shared because std::function needs a callable it can copy, and deliver() copies the listener
  // before calling it. That copy keeps the function alive when a script replaces or removes the
  // listener from inside its own callback.
  auto held = std::make_shared<lua::LuaFunction>(std::move(*action));
  capture.SetOnBlurAction([held](const std::shared_ptr<render::RenderTexture>& rt) { held->Call(rt); }, key);
}

void RemoveBlurAction(CaptureScreenBlur& capture, const lua::LuaFunction& action) {
  capture.RemoveBlurAction(KeyOf(action));
}

// Reading a delegate slot tells whether a listener is set.
bool HasListener(const CaptureScreenBlur& capture) { return static_cast<bool>(capture.OnCaptureBlur); }

}  // namespace

// Assigning to OnCaptureBlur and calling SetOnBlurAction run the same function, so either replaces
// the one listener there is.
const lua::ClassInfo& LuaClassOf(const CaptureScreenBlur*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CaptureScreenBlur::blur>("blur"),
      lua::Property<&CaptureScreenBlur::_rt>("_rt"),
      lua::Property<&CaptureScreenBlur::_rt1>("_rt1"),
      lua::Property<&CaptureScreenBlur::onlyCaptureOnce>("onlyCaptureOnce"),
      lua::Property<&CaptureScreenBlur::_material>("_material"),
      lua::Property<&CaptureScreenBlur::canCapture>("canCapture"),
      lua::Property<&HasListener, &SetOnBlurAction>("OnCaptureBlur"),
      lua::Method<&CaptureScreenBlur::StartCapture>("StartCapture"),
      lua::Method<&CaptureScreenBlur::StopCapture>("StopCapture"),
      lua::Method<&CaptureScreenBlur::SetBlurSize>("SetBlurSize"),
      lua::Method<&SetOnBlurAction>("SetOnBlurAction"),
      lua::Method<&RemoveBlurAction>("RemoveBlurAction"),
      lua::Method<&CaptureScreenBlur::RecycleRenderTexture>("RecycleRenderTexture"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CaptureScreenBlur, engine::Component>("CaptureScreenBlur", kMembers);
  return kClass;
}

}  // namespace ashen
