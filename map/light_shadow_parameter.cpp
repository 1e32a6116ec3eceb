// The shadow colour lives in the global shader properties, so every map material sees it.
#include "map/light_shadow_parameter.h"

namespace ashen {

void LightShadowParameter::SetIsLightAlpha(bool isShow) {
  IsShowShadow = isShow;
  render::GlobalShaderProperties().SetColor("_shadowColor", isShow ? ShadowColor : hideColor);
}

float LightShadowParameter::GetSpecialProperID(const std::string& name) {
  return static_cast<float>(render::PropertyToID(name));
}

}  // namespace ashen
