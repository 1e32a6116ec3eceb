// LightShadowParameter: the map's shadow colour for every shader that reads "_shadowColor",
// shown or hidden; and two conveniences scripts use to build per-renderer overrides.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/property_sheet.h"

namespace ashen {

class LightShadowParameter : public engine::Component {
 public:
  glm::vec4 ShadowColor{0, 0, 0, 1};
  glm::vec4 hideColor{0, 0, 0, 0};
  bool IsShowShadow = false;

  void SetIsLightAlpha(bool isShow);

  static render::MaterialPropertyBlock NewMaterialProperty() { return {}; }
  static float GetSpecialProperID(const std::string& name);

 protected:
  void Awake() override { SetIsLightAlpha(true); }
};

// The Lua surface (light_shadow_parameter_lua.cpp).
const lua::ClassInfo& LuaClassOf(const LightShadowParameter*);

}  // namespace ashen
