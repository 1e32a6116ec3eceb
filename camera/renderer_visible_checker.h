// RendererVisibleChecker: tells scripts whether the renderer on its object was drawn by any
// camera in the last frame rendered.
#pragma once

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class RendererVisibleChecker : public engine::Component {
 public:
  bool visible = false;

 protected:
  // Frames are rendered after the scripts' updates, so each update sees the frame before.
  void Update() override;
};

const lua::ClassInfo& LuaClassOf(const RendererVisibleChecker*);

}  // namespace ashen
