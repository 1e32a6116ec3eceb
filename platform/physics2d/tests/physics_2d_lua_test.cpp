// 2D colliders and ray casts seen from a script: shapes read and written, hits as tables, a miss
// as nil, and a destroyed collider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_env.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics2d_lua_classes.h"

namespace ashen::physics2d {
namespace {

using ::testing::HasSubstr;

// Each test gets one engine, two scene objects and a Lua environment whose globals `box` and
// `circle` are their colliders. They lie on +x and +y, so a ray from the origin along one axis
// meets only one of them.
class Physics2DLua : public ::testing::Test {
 protected:
  Physics2DLua() {
    for (const lua::ClassOfFunction classOf : Physics2DLuaClasses()) env_.RegisterClass(classOf());
    box_->transform().localPosition = {5, 0, 0};
    circle_->transform().localPosition = {0, 5, 0};
    env_.Globals().Set("box", box_->AddComponent<BoxCollider2D>());
    env_.Globals().Set("circle", circle_->AddComponent<CircleCollider2D>());
  }
  ~Physics2DLua() override {
    // A test that destroys an object itself must also reset its pointer, or it would be destroyed
    // a second time here. The members are still alive while this body runs.
    for (auto* object : {box_.get(), circle_.get()}) {
      if (object != nullptr) engine::GameObject::DestroyImmediate(object);
    }
  }

  template <typename T>
  T Eval(const std::string& expression) {
    return env_.DoString("return " + expression).at(0).As<T>();
  }

  // Declaration order matters: the engine is constructed before the objects below and outlives
  // them, and the environment, declared last, is torn down first.
  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> box_ = engine::GameObject::Create("box");
  std::shared_ptr<engine::GameObject> circle_ = engine::GameObject::Create("circle");
  lua::LuaEnv env_;
};

TEST_F(Physics2DLua, ShapesAreReadAndWrittenAndCastsSeeThem) {
  EXPECT_TRUE(Eval<bool>("box.size.x == 1 and box.offset.y == 0 and circle.radius == 0.5 and box.enabled"));
  env_.DoString("box.size = {x=2, y=4}; box.offset = {x=1, y=0}; circle.radius = 2");
  EXPECT_TRUE(Eval<bool>("box.size.y == 4 and box.offset.x == 1 and circle.radius == 2"));

  // The box now spans x 5..7 (offset 1, width 2).
  env_.DoString("hit = Client.Physics2D.Raycast({x=0, y=0}, {x=1, y=0})");
  EXPECT_TRUE(Eval<bool>("hit.collider == box and hit.collider.size.x == 2 and hit.collider.gameObject.name == 'box'"));
  EXPECT_NEAR(Eval<float>("hit.point.x"), 5.0f, 1e-3f);
  EXPECT_NEAR(Eval<float>("hit.distance"), 5.0f, 1e-3f);
  EXPECT_NEAR(Eval<float>("hit.normal.x"), -1.0f, 1e-3f);

  EXPECT_TRUE(Eval<bool>("Client.Physics2D.Raycast({x=0, y=0}, {x=1, y=0}, 4) == nil"));       // too short
  // The limit of 10 reaches past the face at 5, so only the mask, with just bit 1 set, can cause
  // this miss.
  EXPECT_TRUE(Eval<bool>("Client.Physics2D.Raycast({x=0, y=0}, {x=1, y=0}, 10, 2) == nil"));   // other layers
  EXPECT_TRUE(Eval<bool>("Client.Physics2D.Raycast({x=0, y=0}, {x=0, y=1}).collider == circle"));
  EXPECT_EQ(Eval<int>("#Client.Physics2D.RaycastAll({x=0, y=0}, {x=0, y=1})"), 1);

  env_.DoString("box.enabled = false");
  EXPECT_TRUE(Eval<bool>("Client.Physics2D.Raycast({x=0, y=0}, {x=1, y=0}) == nil"));
}

TEST_F(Physics2DLua, ADestroyedColliderIsNullAndNoLongerHit) {
  engine::GameObject::DestroyImmediate(box_.get());
  // The Lua global still refers to the collider after this, so the script has to learn from IsNull
  // or from an error that it is gone.
  box_.reset();
  EXPECT_TRUE(Eval<bool>("Client.IsNull(box) and Client.Physics2D.Raycast({x=0, y=0}, {x=1, y=0}) == nil"));
  // pcall turns the error into a second result, which select picks out as a string to match.
  EXPECT_THAT(Eval<std::string>("select(2, pcall(function() return box.size end))"),
              HasSubstr("attempt to use a destroyed BoxCollider2D"));
}

}  // namespace
}  // namespace ashen::physics2d
