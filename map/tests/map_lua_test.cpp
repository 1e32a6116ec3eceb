// Scripts driving the map: outlines and colours as Lua tables, refused outlines as Lua errors,
// the fog's cell lists and its callback as a Lua function, and the lighting conveniences.
#include <gtest/gtest.h>

#include "lua/tests/lua_host_fixture.h"
#include "map/create_fog_texture.h"
#include "map/map_component_types.h"
#include "map/territory_gen.h"
#include "platform/engine/component_factory.h"
#include "platform/engine/game_object.h"
#include "platform/render/render_component_types.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace ashen::testing {
namespace {

// Runs map scripts in a Lua host and checks the results from both sides, through Lua globals and
// through the C++ objects the scripts changed. The constructor gives each test the global mesh,
// the function id, which is the inverse of GetXYById, and square, a closed outline of five ids.
// The border functions read the MapState that state_ owns, so it has to live as long as the
// scripts run.
class MapLuaTest : public LuaHostTest {
 protected:
  MapLuaTest() {
    lua().Env().Globals().Set("mesh", mesh_);
    lua().DoString(R"(
      function id(x, y) return (x + 1) * 10000 + (y + 1) end
      square = {id(0, 0), id(1, 0), id(1, 1), id(0, 1), id(0, 0)}
    )");
  }
  // Drops the script's references while the members and the Lua host still exist, since this body
  // runs before either is destroyed.
  ~MapLuaTest() override { lua().DoString("mesh = nil fog = nil done = nil"); }

  RunStateOwner<MapState> state_;
  std::shared_ptr<render::Mesh> mesh_ = std::make_shared<render::Mesh>("borders");
};

TEST_F(MapLuaTest, ScriptBuildsAndRecoloursBorders) {
  lua().DoString(R"(
    local T = Client.TerritoryGen
    T.SetParams(10, 256, 32, 30, {r = 0.5, g = 0.5, b = 0.5, a = 1}, {r = 1, g = 0, b = 0, a = 0.5})
    T.GenMesh(mesh, {{square}, {square}, {}}, 0, 0, 1)
    T.UpdateMeshColors(mesh, 0, 1, 0)
    x, y = T.GetXYById(id(7, 9))
  )");
  // Two squares of 4 segments with 6 vertices each: 2 * 4 * 6 = 48.
  EXPECT_EQ(mesh_->vertexCount(), 48);
  EXPECT_FLOAT_EQ(eval<float>("Client.TerritoryGen.borderLen"), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(eval<float>("Client.TerritoryGen.tileLen"), 30.0f);
  // Vertex 0 belongs to the inactive group, which was grey with alpha 1. It takes the new colour
  // too and keeps its alpha.
  EXPECT_EQ(mesh_->colors32()[0], glm::u8vec4(0, 255, 0, 255));
  // GetXYById gives Lua two results. Point (7, 9) has the id 8 * 10000 + 10 = 80010.
  EXPECT_EQ(eval<int>("x"), 7);
  EXPECT_EQ(eval<int>("y"), 9);
}

TEST_F(MapLuaTest, RefusedOutlineIsALuaErrorNamingItAndTheMeshStays) {
  // A good mesh of 4 * 6 = 24 vertices comes first, so the last check can tell whether the refused
  // call left it alone.
  lua().DoString("Client.TerritoryGen.GenMesh(mesh, {{}, {square}, {}}, 1, 1, 1)");
  // The two-point outline is long enough but does not end where it starts. It comes after a valid
  // square, so the checks must cover every outline before the mesh changes.
  lua().DoString(R"(
    ok, message = pcall(Client.TerritoryGen.GenMesh, mesh, {{}, {square, {id(0, 0), id(1, 0)}}, {}}, 1, 1, 1)
  )");
  EXPECT_FALSE(eval<bool>("ok"));
  EXPECT_NE(eval<std::string>("message").find("group 1, outline 2 is not closed"), std::string::npos);
  EXPECT_EQ(mesh_->vertexCount(), 24);
}

TEST_F(MapLuaTest, FogClearsCellsAndCallsTheScriptBack) {
  auto& object = makeObject("Fog");
  object.AddComponent<render::MeshRenderer>();
  lua().Env().Globals().Set("fog", object.AddComponent<CreateFogTexture>());
  lua().DoString(R"(
    done = 0
    fog:InitData(8, 8, 4, 1)
    fog:ShowFog({})
    fog:PlayFogAnim({3, 4}, {5, 6}, function() done = done + 1 end)
  )");
  // Four steps of 0.25 s and the wait before the first paint fit well within 2 seconds.
  engine.RunFor(2, 0.05);
  EXPECT_EQ(eval<int>("done"), 1);
  // Lua counts from 1, so cell (3, 5), at index 3 + 5 * 8 = 43 in C++, is element 44 here.
  EXPECT_EQ(eval<int>("fog.colors[3 + 5 * 8 + 1]"), 0);
  EXPECT_EQ(eval<int>("fog.fogTexture.width"), 16);
  // The script sets no curve, so this reads the component's own default, which ends at 0.
  EXPECT_FLOAT_EQ(eval<float>("fog.disappearCurve:Evaluate(1)"), 0.0f);
  EXPECT_EQ(object.GetComponent<render::MeshRenderer>()->propertyBlock().GetTexture("_MainTex"),
            object.GetComponent<CreateFogTexture>()->fogTexture);
}

TEST_F(MapLuaTest, ScriptAddsComponentsByClassNameAndAnUnknownNameIsALuaError) {
  // The script adds components by class name, so both sets of types are registered before it runs.
  auto& factory = engine::ComponentFactory::Of(engine);
  factory.Register(render::RenderComponentTypes());
  factory.Register(MapComponentTypes());
  lua().DoString(R"(
    local object = Client.GameObject.Create("Fog")
    object.transform.localPosition = {x = 1, y = 2, z = 3}
    object:AddComponent("MeshRenderer")
    fog = object:AddComponent("CreateFogTexture")
    fog:InitData(4, 4, 2, 1)
    fog:ShowFog({})
    ok, message = pcall(object.AddComponent, object, "FogOfWar")
  )");
  engine::GameObject* object = engine::GameObject::Find("Fog");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->transform().localPosition, glm::vec3(1, 2, 3));
  const auto* fog = object->GetComponent<CreateFogTexture>();
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(object->GetComponent<render::MeshRenderer>()->propertyBlock().GetTexture("_MainTex"), fog->fogTexture);
  EXPECT_FALSE(eval<bool>("ok"));
  EXPECT_NE(eval<std::string>("message").find("no component class is registered as \"FogOfWar\""), std::string::npos);
  // The refused name added nothing: only the renderer and the fog are listed, and the transform is
  // not among them.
  EXPECT_EQ(object->components().size(), 2u);
}

TEST_F(MapLuaTest, LightingConveniences) {
  // Here id becomes a number and replaces the fixture's function of that name, so id(x, y) can no
  // longer be called in this test. The next fixture defines it again.
  lua().DoString(R"(
    block = Client.LightShadowParameter.NewMaterialProperty()
    block:SetFloat("_Fade", 0.25)
    fade = block:GetFloat("_Fade")
    id = Client.LightShadowParameter.GetSpecialProperID("_MainTex")
    block = nil
  )");
  EXPECT_FLOAT_EQ(eval<float>("fade"), 0.25f);
  EXPECT_EQ(eval<float>("id"), static_cast<float>(render::PropertyToID("_MainTex")));
}

}  // namespace
}  // namespace ashen::testing
