// HotUpdateBinder: binds the loading screen's component classes to their items of the built-in
// UI package "HotUpdate", so that creating those items builds UI_HotUpdate and UI_Alert.
#pragma once

namespace ashen {

class HotUpdateBinder {
 public:
  static void BindAll();
};

}  // namespace ashen
