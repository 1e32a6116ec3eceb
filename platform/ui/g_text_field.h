// A line or block of text.
#pragma once

#include <string>

#include "platform/ui/g_object.h"

namespace ashen::ui {

class GTextField : public GObject {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { Assign(text_, std::move(text)); }

 private:
  std::string text_;
};

}  // namespace ashen::ui
