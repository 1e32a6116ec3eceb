// The Lua surfaces the camera scripts stand on: a tween made and chained from Lua, its handle
// once the tween is gone, and gesture notifications delivered to Lua handlers, one of which
// raises without stopping the next notification.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lua/tests/lua_host_fixture.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/gesture/gesture_input.h"

namespace ashen::testing {
namespace {

// A power of two is exact in binary, so adding up frames brings no rounding: half a second is
// exactly 16 of them.
constexpr double kFrame = 1.0 / 32;

class TweenGestureLuaTest : public LuaHostTest {
 protected:
  // Runs before the base fixture's destructor, so Lua lets go of both globals while its host is
  // still whole.
  ~TweenGestureLuaTest() override { lua().DoString("tween = nil input = nil"); }
};

TEST_F(TweenGestureLuaTest, ATweenMadeInLuaRunsItsCallbacksAndItsHandleGoesWithIt) {
  lua().DoString(R"(
    value, done = 0, 0
    tween = Client.Tweens.Float(function() return value end, function(v) value = v end, 8, 1)
    tween:SetEase(0):OnComplete(function() done = done + 1 end)
  )");
  engine.RunFor(0.5, kFrame);
  // Halfway from 0 to 8 is 4. An even run moves 8/32 = 0.25 a frame, so the tolerance does not
  // cover a whole frame of slip.
  EXPECT_NEAR(eval<float>("value"), 4, 0.2);
  EXPECT_TRUE(eval<bool>("tween:IsPlaying()"));
  // Brings the total to about 1.1 seconds, past the tween's end.
  engine.RunFor(0.6, kFrame);
  EXPECT_FLOAT_EQ(eval<float>("value"), 8);
  EXPECT_EQ(eval<int>("done"), 1);
  engine.Step(kFrame);
  // pcall turns the raised error into false, and the extra parentheses keep only that first
  // result.
  EXPECT_FALSE(eval<bool>("(pcall(function() return tween:IsActive() end))")) << "a dropped tween's handle is dead";
}

TEST_F(TweenGestureLuaTest, GestureHandlersInLuaHearEveryStepAfterOneRaises) {
  auto* input = makeObject("Gestures").AddComponent<gesture::GestureInput>();
  lua().Env().Globals().Set("input", input);
  lua().DoString(R"(
    steps = 0
    token = input:Subscribe("Drag", function(g)
      steps = steps + 1
      if steps == 1 then error("first drag step fails") end
      lastX = g.position.x
    end)
  )");
  const auto parsed = engine::ParseTouchScript("0 drag 0 100 100 400 100 0.5\n");
  engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(parsed.events));
  engine.RunFor(1.0, kFrame);
  EXPECT_GT(eval<int>("steps"), 2);
  // The first step raises before lastX is set, so this value can only come from a later
  // notification.
  EXPECT_GT(eval<float>("lastX"), 300);
  EXPECT_THAT(errors(), ::testing::ElementsAre(::testing::HasSubstr("first drag step fails")));

  // Resetting the count in the same chunk makes any delivery after the unsubscribe show up as a
  // number above 0.
  lua().DoString("input:Unsubscribe('Drag', token) steps = 0");
  const auto later = engine::ParseTouchScript("2 drag 0 100 100 400 100 0.3\n");
  engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(later.events));
  engine.RunFor(1.5, kFrame);
  EXPECT_EQ(eval<int>("steps"), 0) << "unsubscribed";
  // Subscribing to a gesture name the input does not know raises instead of being ignored.
  EXPECT_FALSE(eval<bool>("(pcall(function() input:Subscribe('Wave', print) end))"));
  EXPECT_TRUE(eval<bool>("Client.GestureInput.GlobalEnabled"));
}

}  // namespace
}  // namespace ashen::testing
