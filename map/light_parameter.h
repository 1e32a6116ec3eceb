// LightParameter: lets scripts dim or brighten the light on its object.
#pragma once

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class LightParameter : public engine::Component {
 public:
  // One error line when the object carries no light.
  void SetLightIntensity(float intensity);
};

// The Lua surface (light_parameter_lua.cpp).
const lua::ClassInfo& LuaClassOf(const LightParameter*);

}  // namespace ashen
