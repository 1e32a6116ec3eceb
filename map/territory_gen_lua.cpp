// Client.TerritoryGen: the border parameters as statics, SetParams, GenMesh(mesh, lines, r, g, b)
// with lines as three Lua arrays of outlines of grid ids, UpdateMeshColors, and the grid ids.
#include "map/territory_gen.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/mesh.h"

namespace ashen {
namespace {

// Two results for Lua: local x, y = TerritoryGen.GetXYById(id).
void XYOfId(std::int32_t id, std::int32_t& x, std::int32_t& y) {
  const glm::ivec2 xy = TerritoryGen::GetXYById(id);
  x = xy.x;
  y = xy.y;
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const TerritoryGen*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticField<&TerritoryGen::state, &MapState::tileLen>("tileLen"),
      lua::StaticField<&TerritoryGen::state, &MapState::uvBorderWidth>("uvBorderWidth"),
      lua::StaticField<&TerritoryGen::state, &MapState::uvOffset>("uvOffset"),
      lua::StaticField<&TerritoryGen::state, &MapState::uvOffset2>("uvOffset2"),
      lua::StaticField<&TerritoryGen::state, &MapState::oneMinusUVOffset>("oneMinusUVOffset"),
      lua::StaticField<&TerritoryGen::state, &MapState::oneMinusUVOffset2>("oneMinusUVOffset2"),
      lua::StaticField<&TerritoryGen::state, &MapState::borderLen>("borderLen"),
      lua::StaticField<&TerritoryGen::state, &MapState::noActiveColor>("noActiveColor"),
      lua::StaticField<&TerritoryGen::state, &MapState::disconnectColor>("disconnectColor"),
      lua::Function<&TerritoryGen::SetParams>("SetParams"),
      lua::Function<&TerritoryGen::GenMesh>("GenMesh"),
      lua::Function<&TerritoryGen::UpdateMeshColors>("UpdateMeshColors"),
      lua::Function<&XYOfId>("GetXYById"),
      lua::Function<&TerritoryGen::LogicToXYZ>("LogicToXYZ"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<TerritoryGen, engine::Component>("TerritoryGen", kMembers);
  return kClass;
}

}  // namespace ashen
