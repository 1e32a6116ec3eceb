/*
 * Moves an object by blending between an old and a new heading and between an old and a new speed,
 * on two independent clocks. Start draws the first values; each Update advances both clocks and,
 * when one runs out, turn() or changeSpeed() makes the former target the start of the next blend,
 * which avoids a jump.
 */
#include "path/move_forward.h"

#include <cmath>

#include <glm/common.hpp>

#include "path/ambient_random.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen {

using ambient::Draw;
using ambient::Normalised;
using ambient::Progress;

float MoveForward::drawMovingSpeed() const { return speedMin + (speedMax - speedMin) * Draw(0.0f, 1.0f); }

void MoveForward::Start() {
  // Both ends of the blend are equal, so the heading is constant until the first turn.
  Direction = DirectionNext = Normalised({Draw(-1.0f, 1.0f), 0.0f, Draw(-1.0f, 1.0f)});
  // -1 or 0: the time between turns is drawn once, for the mover's whole life.
  const int k = engine::Engine::Current().random().Range(-1, 1);
  // With the defaults this is 4 + 2 * -1 = 2 seconds, or 4 seconds when k is 0.
  changeDestinationTimeRandom = changeDestinationTime + changeDestinationTimeRange * static_cast<float>(k);
  speed = Draw(0.0f, 1.0f) > circlingRate ? drawMovingSpeed() : 0.0f;
  beforeSpeed = targetSpeed = speed;
  transform().localPosition = {destinationCenter.x + destinationRange.x * Draw(-0.5f, 0.5f), destinationCenter.y,
                               destinationCenter.z + destinationRange.z * Draw(-0.5f, 0.5f)};
}

void MoveForward::Update() {
  const auto dt = static_cast<float>(engine::Engine::Current().time().deltaTime());
  changeDestinationTimePass += dt;
  if (changeDestinationTimePass > changeDestinationTimeRandom) turn();
  DirectionSmooth = glm::mix(Direction, DirectionNext, Progress(changeDestinationTimePass, changeDestinationTimeRandom));
  transform().localPosition += DirectionSmooth * dt * speed;

  changeSpeedTimePass += dt;
  // A full cycle is 6 + 8 = 14 seconds with the defaults, but the blend below is measured against
  // the first 6 only.
  if (changeSpeedTimePass > speedChangeTime + speedKeepTime) changeSpeed();
  speed = glm::mix(beforeSpeed, targetSpeed, Progress(changeSpeedTimePass, speedChangeTime));
}

void MoveForward::turn() {
  // Must precede headingBack(), which falls back to DirectionNext: inside the rectangle both ends
  // become equal and the mover goes straight on.
  Direction = DirectionNext;
  changeDestinationTimePass = 0.0f;
  DirectionNext = headingBack(transform().localPosition);
}

glm::vec3 MoveForward::headingBack(const glm::vec3& at) const {
  // With the defaults the x edges lie at 15 - 30 = -15 and 15 + 30 = 45.
  const glm::vec3 half = destinationRange * 0.5f;
  glm::vec3 heading = DirectionNext;
  if (at.x > destinationCenter.x + half.x) {
    heading = Normalised({-1.0f, 0.0f, Draw(-1.0f, 1.0f)});
  } else if (at.x < destinationCenter.x - half.x) {
    heading = Normalised({1.0f, 0.0f, Draw(-1.0f, 1.0f)});
  }
  // Beyond a z edge the z rule wins.
  if (at.z > destinationCenter.z + half.z) {
    heading = Normalised({Draw(-1.0f, 1.0f), 0.0f, -1.0f});
  } else if (at.z < destinationCenter.z - half.z) {
    heading = Normalised({Draw(-1.0f, 1.0f), 0.0f, 1.0f});
  }
  return heading;
}

void MoveForward::changeSpeed() {
  // Subtracting keeps the overshoot: 14.02 seconds leaves 0.02 for the new cycle.
  changeSpeedTimePass -= speedChangeTime + speedKeepTime;
  beforeSpeed = targetSpeed;
  const bool keepsMoving = Draw(0.0f, 1.0f) >= circlingRate || inNoRestCross(transform().localPosition);
  targetSpeed = keepsMoving ? drawMovingSpeed() : 0.0f;
}

bool MoveForward::inNoRestCross(const glm::vec3& at) const {
  const glm::vec3 half = NoCirclingRange * 0.5f;
  // Either axis is enough, which makes the cross. With the defaults, (40, 10) is inside because
  // |10 - 15| < 15, and (40, 40) is outside.
  return std::abs(at.x - destinationCenter.x) < half.x || std::abs(at.z - destinationCenter.z) < half.z;
}

}  // namespace ashen
