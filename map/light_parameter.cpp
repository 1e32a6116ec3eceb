// The light is looked up on each call, so a light added or removed later is seen.
#include "map/light_parameter.h"

#include "base/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/light.h"

namespace ashen {

void LightParameter::SetLightIntensity(float intensity) {
  auto* light = gameObject().GetComponent<render::Light>();
  if (light == nullptr) {
    Log::Error("LightParameter.SetLightIntensity: " + gameObject().name() + " has no light");
    return;
  }
  light->SetIntensity(intensity);
}

}  // namespace ashen
