// HotUpdateBinder: binds the loading screen's component classes to their items of the built-in
// UI package "HotUpdate", so that creating those items builds UI_HotUpdate and UI_Alert.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

class HotUpdateBinder {
 public:
  static void BindAll();
};

const lua::ClassInfo& LuaClassOf(const HotUpdateBinder*);

}  // namespace ashen
