// A text field whose text carries markup (links, colours, emoji); the markup is drawn, not shown.
#pragma once

#include "platform/ui/g_text_field.h"

namespace ashen::ui {

class GRichTextField : public GTextField {};

}  // namespace ashen::ui
