// Scripts moving objects along paths through Client.PathTweenerManager: starting, pausing and
// stopping tweens, completion callbacks, handles of ended tweens, and paths built in Lua.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua/tests/lua_host_fixture.h"
#include "path/path_tweener_manager.h"

namespace ashen::testing {
namespace {

// The two-second tween below covers 4 units, so each step of this size moves it by 0.5.
constexpr double kFrame = 0.25;

class PathLuaTest : public LuaHostTest {
 protected:
  // The scripts in the tests reach the moved object and the manager through these two globals, so
  // a test that renames either breaks the shared setup.
  PathLuaTest() {
    lua().Env().Globals().Set("target", &makeObject("mover").transform());
    lua().DoString("manager = Client.PathTweenerManager.Singleton");
  }
  // Tweens hold Lua callbacks: they end with the manager, before the environment goes.
  ~PathLuaTest() override {
    if (auto* manager = PathTweenerManager::Singleton()) engine::GameObject::DestroyImmediate(&manager->gameObject());
    lua().DoString("manager = nil tween = nil path = nil");
  }
  float targetX() { return eval<float>("target.position.x"); }
};

TEST_F(PathLuaTest, ScriptStartsPausesAndStopsATween) {
  // The arguments after the points are duration, loop, facing the motion, completion callback and
  // path type.
  lua().DoString(R"(
    tween = manager:DoPointsTween(target, {{x = 0, y = 0, z = 0}, {x = 4, y = 0, z = 0}}, 2, true, false, nil,
                                  Client.PathwayType.Liner)
    uid = tween.UID
  )");
  // Two frames are 0.5 s of a 2 s pass, a quarter of the 4 units.
  engine.RunFrames(2, kFrame);
  EXPECT_FLOAT_EQ(targetX(), 1.0f);
  EXPECT_TRUE(eval<bool>("tween.IsLoop"));
  EXPECT_FLOAT_EQ(eval<float>("tween.Path.PathTotalLength"), 4.0f);

  // The 0.75 s spent paused must not count: the next running frame brings the time to 0.75 s and x
  // to 1.5, where counting the pause would give 3.
  lua().DoString("tween.IsPause = true");
  engine.RunFrames(3, kFrame);
  EXPECT_FLOAT_EQ(targetX(), 1.0f);
  lua().DoString("tween.IsPause = false");
  engine.RunFrames(1, kFrame);
  EXPECT_FLOAT_EQ(targetX(), 1.5f);

  // Lua receives the found flag first and the index second; select(2, ...) takes the index, 0 for
  // the sole tween in the list.
  EXPECT_EQ(eval<int>("select(2, manager:IsPathTweenerExistByUID(uid))"), 0);
  EXPECT_TRUE(eval<bool>("manager:RemovePathTweenerByUID(uid)"));
  engine.RunFrames(2, kFrame);
  EXPECT_FLOAT_EQ(targetX(), 1.5f);
  // The handle of an ended tween reads as destroyed, and its UID matches nothing any more.
  EXPECT_FALSE(eval<bool>("(pcall(function() return tween.UID end))"));
  EXPECT_FALSE(eval<bool>("manager:IsPathTweenerExistByUID(uid)"));
  EXPECT_FALSE(eval<bool>("manager:RemovePathTweenerByUID(uid)"));
}

TEST_F(PathLuaTest, CompletionCallbackRunsOnceAndATweenIsStoppedByItsHandle) {
  lua().DoString(R"(
    done = 0
    path = Client.CustomPath.New()
    path:InitByPoints({{x = 0, y = 0, z = 0}, {x = 1, y = 2, z = 0}, {x = 4, y = 0, z = 0}},
                      Client.PathwayType.Bezier, 15)
    manager:DoPathTween(target, path, 0.5, false, false, function() done = done + 1 end)
    tween = manager:DoPointsTween(target, {{x = 0, y = 0, z = 0}}, 9, false, false, nil, Client.PathwayType.Liner)
  )");
  // The quadratic Bezier at 0.5 weighs the points 0.25, 0.5 and 0.25: 0 + 0.5 * 1 + 0.25 * 4 =
  // 1.5.
  EXPECT_FLOAT_EQ(eval<float>("path:GetPointAt(0.5).x"), 1.5f);
  // Removed before any frame runs, so it cannot compete with the first tween for the same target.
  EXPECT_TRUE(eval<bool>("manager:RemovePathTweener(tween)"));
  // One second is twice the tween's duration, which leaves time for a second callback to show up
  // in the count.
  engine.RunFrames(4, kFrame);
  EXPECT_EQ(eval<int>("done"), 1);
  EXPECT_FLOAT_EQ(targetX(), 4.0f);
  // The script still holds the path, so the ended tween left it to the script.
  EXPECT_EQ(eval<int>("#path.mPointList"), 3);
}

TEST_F(PathLuaTest, MissingTargetIsAWarningAndNoTween) {
  EXPECT_TRUE(eval<bool>("manager:DoPointsTween(nil, {}, 1, false, false, nil, Client.PathwayType.Liner) == nil"));
  EXPECT_TRUE(capture.contains("路点移动传入了空对象，触发路径缓动失败！"));
}

TEST_F(PathLuaTest, TablesAndFormulasReachLua) {
  // A cubic segment has four control points; a step of 3 makes its last point the first of the
  // next segment.
  EXPECT_EQ(eval<int>("Client.CustomPathUtilities.GetSegmentStepNumByType(Client.PathwayType.CubicBezier)"), 3);
  EXPECT_EQ(eval<std::string>("Client.CustomPathUtilities.mPathTypeDrawIconMap[Client.CustomPathPointType.CarRacingAuto]"),
            "PathPoint/CarAuto.png");
  EXPECT_EQ(eval<int>("Client.CustomPathUtilities.GetDefaultPathPointTypeByPathType(Client.CustomPathType.CarRacing)"),
            1);
  // Evenly spaced control points turn the cubic into a straight line at constant speed, so half
  // the time is half the way.
  EXPECT_FLOAT_EQ(eval<float>("Client.Bezier.New({x=0,y=0,z=0}, {x=1,y=0,z=0}, {x=2,y=0,z=0}, {x=3,y=0,z=0})"
                              ":GetPointAtTime(0.5).x"),
                  1.5f);
  // A parameter of 2 is held at the end point; extrapolating would give 16.
  EXPECT_FLOAT_EQ(eval<float>("Client.BezierUtilities.CalculateLinerPoint({x=0,y=0,z=0}, {x=0,y=8,z=0}, 2).y"), 8.0f);
  EXPECT_EQ(eval<std::string>("Client.CustomPathData.GetPathPointNameByIndex(2)"), "P(2)");
  EXPECT_EQ(eval<std::string>("Client.CustomPathData.PathPointParentNodeName"), "PathParent");
}

}  // namespace
}  // namespace ashen::testing
