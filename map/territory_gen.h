// TerritoryGen: one mesh of flat border strips along the territory outlines Lua computes on the
// tile grid. Each segment is six vertices and four triangles, mitred at its corners, with u
// across the strip and v along it; three groups of outlines get three colours.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "map/map_state.h"
#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {
namespace render {
class Mesh;
}

// Outlines as Lua passes them: groups (inactive, the owner's, disconnected) of outlines, each a
// closed list of grid point ids.
using TerritoryLines = std::vector<std::vector<std::vector<std::int32_t>>>;

class TerritoryGen : public engine::Component {
 public:
  static constexpr int kGroupCount = 3;
  static constexpr int kVerticesPerSegment = 6;
  static constexpr int kIndicesPerSegment = 12;

  static MapState& state() { return RunState<MapState>::Current(); }

  // A grid corner (x, y) has the id (x + 1) * 10000 + (y + 1).
  static glm::ivec2 GetXYById(std::int32_t id);
  static glm::vec3 LogicToXYZ(float x, float y);

  // The strip width is lineWidth world units; the texture's size is not needed.
  static void SetParams(float lineWidth, int texWidth, int texHeight, float tLen, const glm::vec4& noActive,
                        const glm::vec4& disConnect);
  // Rebuilds `mesh` from every outline. Outlines that break the rules (not three groups, fewer
  // than two points, not closed, a diagonal step) are refused with an exception naming the
  // group and outline, and the mesh keeps what it had.
  static void GenMesh(render::Mesh& mesh, const TerritoryLines& lines, float r, float g, float b);
  // The owner's colour changed: every vertex takes (r, g, b), keeping its alpha.
  static void UpdateMeshColors(render::Mesh& mesh, float r, float g, float b);

  // Degrees of the turn at b going a -> b -> c: 0 straight, 90 left, 180 back, 270 right.
  static float Turn(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);
};

// The Lua surface (territory_gen_lua.cpp).
const lua::ClassInfo& LuaClassOf(const TerritoryGen*);

}  // namespace ashen
