// A text field the player types into, with a selection (a range of code points) that typed or
// inserted text replaces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/g_text_field.h"

namespace ashen::ui {

class GTextInput : public GTextField {
 public:
  std::size_t selectionStart() const { return selectionStart_; }
  std::size_t selectionLength() const { return selectionLength_; }
  // Kept within the text.
  void SetSelection(std::size_t start, std::size_t length);
  // The selection becomes `text`, and the caret follows it.
  void ReplaceSelection(std::string_view text);

 private:
  std::size_t selectionStart_ = 0;
  std::size_t selectionLength_ = 0;
};

}  // namespace ashen::ui
