// TouchVector3: the payload of the map camera's touch events. The controller keeps one and
// overwrites it for every event, so a listener that keeps values copies them.
#pragma once

#include <memory>

#include "platform/lua/class_info.h"

namespace ashen {

class TouchVector3 : public std::enable_shared_from_this<TouchVector3> {
 public:
  int touchCount = 0;
  // Screen pixels from the bottom left; z is never written.
  float x = 0;
  float y = 0;
  float z = 0;
  // Finger movement since the last notification, in pixels; deltaZ is never written.
  float deltaX = 0;
  float deltaY = 0;
  float deltaZ = 0;
};

// The Lua surface of the payload (touch_vector3_lua.cpp).
const lua::ClassInfo& LuaClassOf(const TouchVector3*);

}  // namespace ashen
