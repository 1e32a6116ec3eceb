#include "platform/ui/g_progress_bar.h"

#include <algorithm>

namespace ashen::ui {

void GProgressBar::SetValue(double value) { Assign(value_, std::clamp(value, 0.0, std::max(max_, 0.0))); }

void GProgressBar::SetMax(double max) {
  Assign(max_, max);
  SetValue(value_);
}

double GProgressBar::fraction() const { return max_ > 0 ? value_ / max_ : 0.0; }

}  // namespace ashen::ui
