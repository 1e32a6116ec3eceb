#include "app/fps_watcher.h"

#include <malloc.h>

#include "base/composite_format.h"
#include "platform/engine/engine.h"

namespace ashen {

// The texts are refreshed this often; between refreshes the overlay shows the cached ones.
constexpr std::int64_t kRefreshEveryFrames = 30;

FpsWatcher::FpsWatcher(float sensitivity) : Sensitivity(sensitivity) {}

std::string FpsWatcher::Watch(std::string_view format, float value) {
  Value = Value * Sensitivity + (1 - Sensitivity) * value;
  return Format(format, Value);
}

void FpsWatcher::OnUIUpdate() {
  const auto& time = engine::Engine::Current().time();
  if (updatedOnce_ && time.frameCount() % kRefreshEveryFrames != 0) return;
  updatedOnce_ = true;
  const double heapBytes = static_cast<double>(mallinfo2().uordblks);
  cacheMemoryStr_ = Format("Memory: {0:F3}KB", heapBytes / 1024.0);
  const double frameTime = time.unscaledDeltaTime();
  if (frameTime > 0) cacheFPSStr_ = Watch("FPS: {0:N0}", static_cast<float>(1.0 / frameTime));
}

std::string FpsWatcher::CacheText() const { return cacheMemoryStr_ + "\n" + cacheFPSStr_; }

}  // namespace ashen
