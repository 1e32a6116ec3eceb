// Skeletons arrive in downloaded bundles: any bytes must give a model or a refusal, and a model
// must pose with each of its animations at any time without reading outside its bones and slots.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/skeleton/skeleton_model.h"
#include "platform/skeleton/skeleton_pose.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ashen::skeleton;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto model = ReadSkeletonModelText(text, "fuzz");
  if (!model) return 0;
  SkeletonPose pose(model);
  for (const Animation& animation : model->animations) {
    for (const float time : {-1.0f, 0.0f, 0.37f, animation.duration, animation.duration * 2.5f + 0.1f}) {
      pose.SetToSetupPose();
      pose.Apply(animation, time, time > animation.duration);
      pose.UpdateWorldTransforms();
    }
  }
  return 0;
}
