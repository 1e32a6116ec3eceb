// A group: a named marker that arranges sibling objects in the editor; it draws nothing itself.
#pragma once

#include "platform/ui/g_object.h"

namespace ashen::ui {

class GGroup : public GObject {};

}  // namespace ashen::ui
