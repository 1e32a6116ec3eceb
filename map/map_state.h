// MapState: what the map's border builder keeps for one run of the client. Its fields are the
// Lua-visible statics of TerritoryGen; SetParams changes them and every GenMesh reads them.
#pragma once

#include <glm/vec4.hpp>

#include "base/run_state.h"

namespace ashen {

struct MapState {
  float tileLen = 30;
  float uvBorderWidth = 15;
  float uvOffset = 0;
  float uvOffset2 = 0;
  float oneMinusUVOffset = 1;
  float oneMinusUVOffset2 = 1;
  float borderLen = 2;
  glm::vec4 noActiveColor{0};
  glm::vec4 disconnectColor{0};
};

}  // namespace ashen
