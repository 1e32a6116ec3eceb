// ScreenBlur: a full-screen backdrop behind a dialog showing one blurred capture of the main
// view, taken when the backdrop is enabled, and faded in through its "_MainColor".
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/property_sheet.h"

namespace ashen {

namespace render {
class RenderTexture;
}

class ScreenBlur : public engine::Component {
 public:
  float fadeTime = 0.1f;
  bool isFade = true;
  std::shared_ptr<render::RenderTexture> _rt;
  glm::vec4 endColor{1.0f};

  // From the colour the backdrop has now to white over fadeTime seconds.
  void DoColorTween();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void onBlur(const std::shared_ptr<render::RenderTexture>& rt);
  glm::vec4 mainColor() const;
  void setMainColor(const glm::vec4& color);

  render::MaterialPropertyBlock block_;
};

const lua::ClassInfo& LuaClassOf(const ScreenBlur*);

}  // namespace ashen
