// The current render settings of the run.
#include "platform/render/render_settings.h"

#include <glm/vec3.hpp>

namespace ashen::render {
namespace {

// Refers to settings owned elsewhere; null until a constructor runs.
RenderSettings* gCurrent = nullptr;

}  // namespace

RenderSettings::RenderSettings() { gCurrent = this; }

RenderSettings::~RenderSettings() {
  // With A made first and B second, destroying A leaves B current; destroying B leaves none, even
  // while A still lives.
  if (gCurrent == this) gCurrent = nullptr;
}

RenderSettings& RenderSettings::Current() {
  if (gCurrent != nullptr) return *gCurrent;
  static RenderSettings unowned;
  return unowned;
}

glm::vec4 RenderSettings::ambientColor() const { return {glm::vec3(ambientLight) * ambientIntensity, ambientLight.a}; }

}  // namespace ashen::render
