// A progress bar: a value out of a maximum. It is a component, so effects can be hosted in its
// children (the loading screen's bar keeps its particles in "_effectNode").
#pragma once

#include "platform/ui/g_component.h"

namespace ashen::ui {

class GProgressBar : public GComponent {
 public:
  double value() const { return value_; }
  // Kept between 0 and max.
  void SetValue(double value);
  double max() const { return max_; }
  // A maximum of 0 or less leaves the bar empty.
  void SetMax(double max);
  // value / max between 0 and 1.
  double fraction() const;

 private:
  double value_ = 0;
  double max_ = 100;
};

}  // namespace ashen::ui
