// A button: a component with a title. Clicks arrive through onClick, from a touch or FireClick.
#pragma once

#include <string>

#include "platform/ui/g_component.h"

namespace ashen::ui {

class GButton : public GComponent {
 public:
  const std::string& title() const { return title_; }
  void SetTitle(std::string title) { Assign(title_, std::move(title)); }

 private:
  std::string title_;
};

}  // namespace ashen::ui
