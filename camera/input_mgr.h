// InputMgr: the two input settings scripts reach: where the pointer is, and multi-touch.
#pragma once

#include <glm/vec3.hpp>

#include "platform/lua/class_info.h"

namespace ashen {

class InputMgr {
 public:
  // In pixels from the bottom left of the screen.
  static glm::vec3 mousePosition();
  static void EnableMultiTouch(bool enable);
};

const lua::ClassInfo& LuaClassOf(const InputMgr*);

}  // namespace ashen
