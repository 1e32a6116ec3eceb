// CustomVirtualCamera: the client's virtual camera. When the view blends to it, it decides what
// it takes from the outgoing camera: placement (never between two main virtual cameras) and,
// with custom_M_InheritLens, the outgoing lens's size or field of view.
#pragma once

#include "platform/lua/class_info.h"
#include "platform/vcam/virtual_camera.h"

namespace ashen {

class CustomVirtualCamera : public vcam::VirtualCamera {
 public:
  static constexpr const char* kMainTag = "MainVirtualCamera";

  bool custom_M_InheritLens = false;
  bool custom_M_InheritPosition = false;

  void OnTransitionFrom(vcam::VirtualCamera* from, bool fromOrthographic) override;
};

// The Lua surface of the camera (custom_virtual_camera_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CustomVirtualCamera*);

}  // namespace ashen
