// AnimationCurve: a value over time given by keys with tangents, evaluated as cubic Hermite
// pieces between neighbouring keys and held at the end values outside them. Components read
// the curves the scene editor sets on them (a fog's fade, a scroll's damping) through it.
#pragma once

#include <vector>

#include "platform/lua/class_info.h"

namespace ashen::engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per unit of time) arriving at and leaving the key; an infinite one holds the
  // piece at the earlier key's value until the next key (a step).
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys in time order, whatever order they come in.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at both ends: starts and stops slowly.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // 0 for a curve without keys; the first or last key's value before or after them.
  float Evaluate(float time) const;
  // Inserts in time order; a key at a time that already has one replaces it.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

// The Lua surface of AnimationCurve (animation_curve_lua.cpp).
const lua::ClassInfo& LuaClassOf(const AnimationCurve*);

}  // namespace ashen::engine
