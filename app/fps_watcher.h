// FpsWatcher: the smoothed frame rate and the heap in use, as texts for a debug overlay.
#pragma once

#include <string>
#include <string_view>

namespace ashen {

class FpsWatcher {
 public:
  explicit FpsWatcher(float sensitivity);

  // Once per frame: refreshes both texts on the first call and every 30th frame.
  void OnUIUpdate();
  // Folds `value` into the smoothed Value and returns `format` filled with it.
  std::string Watch(std::string_view format, float value);

  float Value = 0;
  float Sensitivity;
  // What the overlay shows: the memory line and the frame-rate line.
  std::string CacheText() const;

 private:
  std::string cacheMemoryStr_;
  std::string cacheFPSStr_;
  bool updatedOnce_ = false;
};

}  // namespace ashen
