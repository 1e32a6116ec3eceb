// Transforms seen from a script: placement read and written through {x, y, z} tables, rotations
// as Euler angles, the hierarchy walked and changed, and a destroyed object's transform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_env.h"
#include "platform/lua/lua_exception.h"
#include "tests/support/log_capture.h"

namespace ashen::engine {
namespace {

using ::testing::HasSubstr;

class TransformLua : public ::testing::Test {
 protected:
  TransformLua() {
    env_.Globals().Set("root", &root_->transform());
    env_.Globals().Set("child", &child_->transform());
  }
  ~TransformLua() override {
    if (root_) GameObject::DestroyImmediate(root_.get());
  }

  template <typename T>
  T Eval(const std::string& expression) {
    return env_.DoString("return " + expression).at(0).As<T>();
  }

  Engine engine_;
  std::shared_ptr<GameObject> root_ = GameObject::Create("root");
  std::shared_ptr<GameObject> child_ = GameObject::Create("child", root_.get());
  lua::LuaEnv env_;
};

TEST_F(TransformLua, EulerAnglesRoundTripInTheScriptsOrder) {
  // {x, y, z} set, then read back (within 0..360); the last two sit where y and z share an axis.
  const struct {
    const char* set;
    float x, y, z;
  } kCases[] = {
      {"{x=0, y=0, z=0}", 0, 0, 0},     {"{x=30, y=45, z=60}", 30, 45, 60}, {"{x=-30, y=-90, z=-10}", 330, 270, 350},
      {"{x=0, y=400, z=0}", 0, 40, 0},  {"{x=90, y=20, z=0}", 90, 20, 0},   {"{x=270, y=50, z=0}", 270, 50, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.set);
    env_.DoString("root.localEulerAngles = " + std::string(c.set));
    EXPECT_NEAR(Eval<float>("root.localEulerAngles.x"), c.x, 1e-3f);
    EXPECT_NEAR(Eval<float>("root.localEulerAngles.y"), c.y, 1e-3f);
    EXPECT_NEAR(Eval<float>("root.localEulerAngles.z"), c.z, 1e-3f);
  }
  // Turned 90 degrees about y, the object's +z points along world +x.
  env_.DoString("root.localEulerAngles = {x=0, y=90, z=0}; root.position = {x=0, y=0, z=0}; "
                "child.localPosition = {x=0, y=0, z=1}");
  EXPECT_NEAR(Eval<float>("child.position.x"), 1.0f, 1e-5f);
  EXPECT_NEAR(Eval<float>("child.position.z"), 0.0f, 1e-5f);
}

TEST_F(TransformLua, WorldRotationAndScaleComposeWithTheParent) {
  env_.DoString("root.eulerAngles = {x=0, y=0, z=30}; root.localScale = {x=2, y=2, z=1}; "
                "child.localEulerAngles = {x=0, y=0, z=15}; child.localScale = {x=0.5, y=1, z=4}");
  EXPECT_NEAR(Eval<float>("child.eulerAngles.z"), 45.0f, 1e-3f);
  EXPECT_NEAR(Eval<float>("child.lossyScale.x"), 1.0f, 1e-4f);
  EXPECT_NEAR(Eval<float>("child.lossyScale.z"), 4.0f, 1e-4f);
  env_.DoString("child.eulerAngles = {x=0, y=0, z=100}");
  EXPECT_NEAR(Eval<float>("child.localEulerAngles.z"), 70.0f, 1e-3f);
}

TEST_F(TransformLua, ChildrenAreReachedByIndexAndMovedWithOrWithoutTheirWorldPlacement) {
  auto second = GameObject::Create("second", root_.get());
  EXPECT_EQ(Eval<int>("root.childCount"), 2);
  EXPECT_EQ(Eval<std::string>("root:GetChild(1).gameObject.name"), "second");
  EXPECT_TRUE(Eval<bool>("root:GetChild(0) == child"));
  EXPECT_THAT(env_.DoString("return pcall(root.GetChild, root, 2)").at(1).As<std::string>(),
              HasSubstr("index 2 is outside the 2 children"));

  env_.DoString("root.position = {x=10, y=0, z=0}; root.localScale = {x=2, y=2, z=2}; "
                "child.localPosition = {x=1, y=0, z=0}");
  env_.DoString("child:SetParent(nil)");  // keeps where it is in the world
  EXPECT_TRUE(Eval<bool>("child.parent == nil"));
  EXPECT_NEAR(Eval<float>("child.localPosition.x"), 12.0f, 1e-4f);
  EXPECT_NEAR(Eval<float>("child.localScale.x"), 2.0f, 1e-4f);
  env_.DoString("child:SetParent(root, false)");  // keeps its local placement
  EXPECT_TRUE(Eval<bool>("child.parent == root and root.childCount == 2"));
  EXPECT_NEAR(Eval<float>("child.position.x"), 34.0f, 1e-4f);
  env_.DoString("child:SetParent(root:GetChild(0))");
  EXPECT_NEAR(Eval<float>("child.position.x"), 34.0f, 1e-4f);
  GameObject::DestroyImmediate(child_.get());
}

TEST_F(TransformLua, ADestroyedObjectsTransformIsNull) {
  GameObject::DestroyImmediate(child_.get());
  child_.reset();
  EXPECT_TRUE(Eval<bool>("Client.IsNull(child) and root.childCount == 0"));
  EXPECT_THAT(env_.DoString("return pcall(function() return child.position end)").at(1).As<std::string>(),
              HasSubstr("attempt to use a destroyed Transform"));
}

}  // namespace
}  // namespace ashen::engine
