// Light: a directional or point light on a scene object, as the renderer and the map's lighting
// components read it. Shading itself belongs to the shaders that use these values.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

// The values scripts set as numbers keep these numbers.
enum class LightType { Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public engine::Component {
 public:
  LightType type = LightType::Point;
  glm::vec4 color{1.0f};
  // Point lights reach this far (world units); directional ones everywhere.
  float range = 10;
  LightShadows shadows = LightShadows::None;

  float intensity() const { return intensity_; }
  // Negative intensities are taken as 0: a light never darkens.
  void SetIntensity(float intensity);
  float shadowStrength() const { return shadowStrength_; }
  // Kept within 0 (no shadow) to 1 (full shadow).
  void SetShadowStrength(float strength);

  // The colour the shaders receive: colour times intensity, alpha as set.
  glm::vec4 finalColor() const;
  // Where a directional light shines: the object's forward axis (+z) in the world.
  glm::vec3 direction() const;

 private:
  float intensity_ = 1;
  float shadowStrength_ = 1;
};

// The Lua surface of Light (light_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Light*);

}  // namespace ashen::render
