// The scene shortcuts scripts call every frame: 3D UI ordering, meshes from flat arrays, the
// smoothed camera follow, and the same calls from Lua with out and ref parameters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera/camera_scene_lua_classes.h"
#include "camera/object_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_lua_classes.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_env.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_lua_classes.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

class ObjectUtilTest : public ::testing::Test {
 protected:
  // The returned reference outlives the local pointer, so tests rely on the engine or the parent
  // keeping the object. With no parent it becomes a root object.
  engine::GameObject& Object(const char* name, engine::GameObject* parent = nullptr, bool meshRenderer = false) {
    auto object = engine::GameObject::Create(name, parent);
    if (meshRenderer) object->AddComponent<render::MeshRenderer>();
    return *object;
  }
  // The renderer is used without a null check, so this may be called only for objects made with
  // meshRenderer set to true.
  static int OrderOf(const engine::GameObject& object) {
    return object.GetComponent<render::MeshRenderer>()->sortingOrder;
  }

  engine::Engine engine_;
};

TEST_F(ObjectUtilTest, Set3DUIOrderNumbersParentsBeforeChildrenAndLeavesTheNextNumber) {
  engine::GameObject& root = Object("root");
  engine::GameObject& a = Object("a", &root, true);
  engine::GameObject& plain = Object("plain", &a);
  engine::GameObject& b = Object("b", &plain, true);
  engine::GameObject& c = Object("c", &b, true);
  engine::GameObject& sibling = Object("sibling", &root, true);
  // The number goes in as the first to use and comes back as the next free one, so a caller can
  // pass it straight on to another tree. Here four renderers take 10 to 13 and leave 14.
  int order = 10;
  ObjectUtil::Set3DUIOrder(root.transform(), order);
  // The root has no renderer, so the first number goes to its child.
  EXPECT_EQ(OrderOf(a), 10);
  EXPECT_EQ(OrderOf(b), 11) << "an object without a renderer takes no number";
  EXPECT_EQ(OrderOf(c), 12);
  EXPECT_EQ(OrderOf(sibling), 13) << "depth first: the next sibling after the whole branch";
  EXPECT_EQ(order, 14);
}

TEST_F(ObjectUtilTest, UpdateMeshGroupsColoursByThreeOrFour) {
  struct Case {
    std::vector<float> colors;
    bool hasAlpha;
    std::vector<glm::vec4> expected;
  };
  // Six values without alpha make two colours whose alpha is filled in as 1; eight values with
  // alpha also make two, with alpha taken from every fourth value.
  const Case kCases[] = {
      {{1, 0, 0, 0, 1, 0}, false, {{1, 0, 0, 1}, {0, 1, 0, 1}}},
      {{1, 0, 0, 0, 0, 1, 0, 1}, true, {{1, 0, 0, 0}, {0, 1, 0, 1}}},
      {{}, true, {{1, 1, 1, 1}, {1, 1, 1, 1}}},  // none given: the mesh's default white
  };
  // One mesh serves all the cases, so the last one also shows that an empty list replaces the
  // colours of the case before and does not leave them standing.
  render::Mesh mesh;
  const std::vector<float> vertices{0, 0, 0, 1, 0, 0};
  const std::vector<float> uvs{0, 0, 1, 0};
  for (const Case& c : kCases) {
    ObjectUtil::UpdateMesh(mesh, vertices, {}, uvs, c.colors, c.hasAlpha, {}, {});
    EXPECT_EQ(mesh.vertexCount(), 2);
    EXPECT_EQ(mesh.uv().size(), 2u);
    EXPECT_EQ(mesh.colors(), c.expected) << c.colors.size() << " values, alpha " << c.hasAlpha;
  }
  const std::vector<float> uv2{0.5f, 0.5f, 1, 1};
  ObjectUtil::UpdateMesh(mesh, vertices, {}, uvs, {}, false, uv2, {});
  EXPECT_EQ(mesh.uv2(), (std::vector<glm::vec2>{{0.5f, 0.5f}, {1, 1}}));
  // The last array was passed empty, so only the second set of coordinates is filled.
  EXPECT_TRUE(mesh.uv3().empty());
}

TEST_F(ObjectUtilTest, LerpCameraPosCoversFiveTimesTheFrameTimeOfTheDistance) {
  struct Case {
    double frameSeconds;
    glm::vec3 expected;
  };
  // The share covered is five times the frame time, held at 1. A frame of 0.1 seconds gives 0.5,
  // so x goes from 0 to 5 and z from 0 to 10; a frame of 0.5 would give 2.5 and stops at the
  // target. The height of 7 stays, as only x and z are passed.
  const Case kCases[] = {
      {0.1, {5, 7, 10}},   // half way
      {0.2, {10, 7, 20}},  // straight onto the target
      {0.5, {10, 7, 20}},  // never past it
  };
  engine::GameObject& object = Object("Main Camera");
  // The main camera is looked up by this tag, so the object needs both the tag and the camera
  // component.
  object.SetTag("MainCamera");
  object.AddComponent<render::Camera>();
  for (const Case& c : kCases) {
    object.transform().SetPosition({0, 7, 0});
    // Running one frame of the chosen length sets the frame time that the next call works with, so
    // it has to come first.
    engine_.RunFrames(1, c.frameSeconds);
    ObjectUtil::LerpCameraPos(10, 20);
    const glm::vec3 at = object.transform().position();
    EXPECT_NEAR(at.x, c.expected.x, 1e-4) << c.frameSeconds;
    EXPECT_NEAR(at.y, c.expected.y, 1e-4) << c.frameSeconds;
    EXPECT_NEAR(at.z, c.expected.z, 1e-4) << c.frameSeconds;
  }
}

TEST_F(ObjectUtilTest, NoDirectionOrNoMainCameraLeavesEverythingAsItWas) {
  engine::GameObject& object = Object("turned");
  // The object starts out turned, so a call that reset it to no rotation would be noticed.
  const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
  object.transform().localRotation = turned;
  ObjectUtil::SetObjectTransformUp(object, 0, 0, 0);
  ObjectUtil::SetObjectLookRotation(object.transform(), 0, 0, 0);
  EXPECT_EQ(object.transform().localRotation, turned) << "a zero direction has no rotation to give";
  // No main camera exists in this test, so these calls must simply return.
  ObjectUtil::SetCameraPos(1, 2, 3);
  ObjectUtil::LerpCameraPos(1, 2);
  EXPECT_EQ(ObjectUtil::GetCameraTran(), nullptr);

  ObjectUtil::SetObjectTransformUp(object, 1, 0, 0);
  const glm::vec3 up = object.transform().rotation() * glm::vec3(0, 1, 0);
  EXPECT_NEAR(up.x, 1.0f, 1e-5);
  // The direction has length 2, which shows that callers need not normalise it.
  ObjectUtil::SetObjectLookRotation(object.transform(), 0, 0, -2);
  const glm::vec3 forward = object.transform().localRotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.z, -1.0f, 1e-5);
}

TEST_F(ObjectUtilTest, MeshOperationsWithoutAMeshFilterSayWhatIsMissing) {
  testing::LogCapture log;
  engine::GameObject& object = Object("plain");
  ObjectUtil::SetMeshUV2(object.transform(), 1, 1);
  ObjectUtil::SetMeshColors(object.transform(), 1, 1, 1, 1);
  // Each call logs its own message and returns normally, so two are expected.
  EXPECT_EQ(log.count("not found MeshFilter component"), 2u);
}

class ObjectUtilLua : public ObjectUtilTest {
 protected:
  ObjectUtilLua() {
    for (const lua::ClassList list : {engine::EngineLuaClasses(), render::RenderLuaClasses(), CameraSceneLuaClasses()}) {
      for (const lua::ClassOfFunction classOf : list) env_.RegisterClass(classOf());
    }
  }
  // As a member of the derived fixture the environment is destroyed before the engine in the base,
  // so Lua lets go of its objects while the engine still exists.
  lua::LuaEnv env_;
};

TEST_F(ObjectUtilLua, OutAndRefParametersComeBackAsResults) {
  engine::GameObject& root = Object("root");
  engine::GameObject& child = Object("child", &root, true);
  env_.Globals().Set("root", &root);
  env_.Globals().Set("child", &child);
  // The setter takes either three numbers or one table, and either a game object or a transform.
  // The child is placed at (1, 2, 3) and its parent then moved to x 10, so its world x is 11 while
  // its local x stays 1. The order argument returns as a result, 10 becoming 11 for the one
  // renderer.
  env_.DoString(R"(
    local U = Client.ObjectUtil
    U.SetObjectTransform(child, 1, 2, 3)
    U.SetObjectTransform(U.GetTransform(root), {x = 10, y = 0, z = 0})
    local x, y, z = U.GetPosition(U.GetTransform(child))
    assert(x == 11 and y == 2 and z == 3, "world position " .. x)
    x, y, z = U.GetLocalPosition(U.GetTransform(child))
    assert(x == 1 and y == 2 and z == 3)
    assert(U.Set3DUIOrder(U.GetTransform(root), 10) == 11)
  )");
  EXPECT_EQ(OrderOf(child), 10);
}

}  // namespace
}  // namespace ashen
