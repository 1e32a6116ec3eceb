#include "platform/engine/random.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <utility>

namespace ashen::engine {

RandomSource::RandomSource() : generator_(std::random_device{}()) {}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(generator_);
}

float RandomSource::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  if (min == max) return min;
  // The distribution leaves its upper bound out; the next float above it lets max itself come up.
  const float above = std::nextafter(max, std::numeric_limits<float>::infinity());
  return std::min(std::uniform_real_distribution<float>(min, above)(generator_), max);
}

}  // namespace ashen::engine
