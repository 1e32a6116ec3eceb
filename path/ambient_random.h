// Small helpers the ambient movers share: uniform draws from the engine's generator, and
// fractions of a timed change that stay finite when the change takes no time.
#pragma once

#include <glm/vec3.hpp>

namespace ashen::ambient {

// A uniform float in [min, max] from the current engine's generator.
float Draw(float min, float max);

// How far a change of `length` seconds is after `elapsed`, in [0, 1]; a change that takes no
// time is already complete.
float Progress(double elapsed, double length);

// The vector scaled to length 1; a zero vector stays zero (a zero heading is standing still).
glm::vec3 Normalised(const glm::vec3& v);

}  // namespace ashen::ambient
