// LoopMapLayer: the settings of one scrolling layer of a battle scene. Scripts read and write
// them and do the scrolling; the component itself does nothing.
#pragma once

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class LoopMapLayer : public engine::Component {
 public:
  float layerLoopWidth = 10.0f;
  float moveSpeedScale = 1.0f;
  float autoMoveSpeed = 0.0f;
};

const lua::ClassInfo& LuaClassOf(const LoopMapLayer*);

}  // namespace ashen
