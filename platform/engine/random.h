// The engine's random source: uniform numbers for gameplay and scripts, from one generator per
// engine. It is seeded from the machine, so runs differ, unless a caller fixes the seed.
#pragma once

#include <cstdint>
#include <random>

namespace ashen::engine {

class RandomSource {
 public:
  RandomSource();

  void InitState(std::uint32_t seed) { generator_.seed(seed); }
  // min inclusive, max exclusive; min itself when the range is empty (max <= min).
  int Range(int min, int max);
  // Both bounds inclusive, given in either order.
  float Range(float min, float max);

 private:
  std::mt19937 generator_;
};

}  // namespace ashen::engine
