// TileVisualization: the grid view used while building maps. At run time it only says it is
// there; its fields are what the map editor sets.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"

namespace ashen {

class TileVisualization : public engine::Component {
 public:
  int rows = 1201;
  int columns = 1201;
  float tileLen = 1;
  glm::vec3 posOffset{-0.5f, 0, -0.5f};
  glm::vec2 uvTopLeft{0, 1};
  glm::vec2 uvTopRight{1, 1};
  glm::vec2 uvBottomLeft{0, 0};
  glm::vec2 uvBottomRight{1, 0};
  std::vector<std::pair<glm::vec3, glm::vec3>> linePairs;
  // Where each tile's label sits, by row then column.
  std::vector<std::vector<glm::vec3>> labelPositions;

 protected:
  void Awake() override;
};

}  // namespace ashen
