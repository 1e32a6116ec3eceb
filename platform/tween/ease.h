// Ease curves: how a tween's progress through one loop (0 to 1) maps to the share of its change
// applied. Back and elastic curves overshoot, so the result may leave [0, 1] between the ends.
#pragma once

#include <cstdint>

namespace ashen::tween {

enum class Ease : std::uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Every curve gives 0 at t = 0 and 1 at t = 1.
double EaseValue(Ease ease, double t);

}  // namespace ashen::tween
