// moveForward: one object wandering inside a rectangle of its parent's space at changing
// speeds, now and then coming to rest. It turns back only once it has passed an edge, and its
// turns and speed changes are eased over time, so it may stray a little beyond the rectangle.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class MoveForward : public engine::Component {
 public:
  // Tuning, set by the editor.
  glm::vec3 destinationCenter{15.0f, 2.0f, 15.0f};
  glm::vec3 destinationRange{60.0f, 0.0f, 60.0f};
  // A cross through the centre, this wide on each axis, where the mover never stops.
  glm::vec3 NoCirclingRange{30.0f, 0.0f, 30.0f};
  float changeDestinationTime = 4.0f;
  float changeDestinationTimeRange = 2.0f;
  // The chance of coming to rest at a speed change.
  float circlingRate = 0.7f;
  float speedMin = 1.0f;
  float speedMax = 2.6f;
  float speedChangeTime = 6.0f;
  float speedKeepTime = 8.0f;

  // Working state.
  glm::vec3 Direction{0.0f};
  glm::vec3 DirectionNext{0.0f};
  glm::vec3 DirectionSmooth{0.0f};
  float changeDestinationTimeRandom = 0.0f;
  float changeDestinationTimePass = 0.0f;
  float speed = 0.0f;
  float beforeSpeed = 0.0f;
  float targetSpeed = 0.0f;
  float changeSpeedTimePass = 0.0f;

 protected:
  void Start() override;
  void Update() override;

 private:
  float drawMovingSpeed() const;
  void turn();
  // The heading back towards the rectangle from outside it; the current one inside it.
  glm::vec3 headingBack(const glm::vec3& at) const;
  void changeSpeed();
  bool inNoRestCross(const glm::vec3& at) const;
};

// The Lua surface (move_forward_lua.cpp).
const lua::ClassInfo& LuaClassOf(const MoveForward*);

}  // namespace ashen
