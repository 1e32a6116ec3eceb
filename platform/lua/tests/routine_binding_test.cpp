// Frame routines seen from Lua: a bound function gives a routine not yet started, a component
// starts it and hands back a handle, and the engine's frames run it to its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/lua_env.h"

namespace ashen::lua::testing {
namespace {

using ::testing::HasSubstr;

// Counts the routine frames alive, started or not: each frame holds one token.
struct FrameToken {
  static inline int alive = 0;
  FrameToken() { ++alive; }
  FrameToken(FrameToken&&) noexcept { ++alive; }
  FrameToken(const FrameToken&) = delete;
  FrameToken& operator=(const FrameToken&) = delete;
  FrameToken& operator=(FrameToken&&) = delete;
  ~FrameToken() { --alive; }
};

struct Drill {
  static inline int steps = 0;
  static engine::Routine March(int frames) { return marching(frames, FrameToken()); }

 private:
  static engine::Routine marching(int frames, FrameToken /*token*/) {
    for (int i = 0; i < frames; ++i) {
      co_await engine::NextFrame();
      ++steps;
    }
  }
};

const ClassInfo& LuaClassOf(const Drill*) {
  static constexpr Member kMembers[] = {Function<&Drill::March>("March")};
  static constexpr ClassInfo kClass{"Drill", kMembers};
  return kClass;
}

class RoutineBinding : public ::testing::Test {
 protected:
  RoutineBinding() {
    Drill::steps = 0;
    engine_.time().SetFixedDeltaTime(0);
    env_.RegisterClass<Drill>();
    env_.Globals().Set("host", object_->AddComponent<engine::Component>());
  }
  ~RoutineBinding() override { env_.DoString("host, routine, handle = nil, nil, nil; collectgarbage()"); }

  template <typename T>
  T Eval(const std::string& expression) {
    return env_.DoString("return " + expression).at(0).As<T>();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Step(0.1);
  }

  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> object_ = engine::GameObject::Create("Host");
  LuaEnv env_;
};

TEST_F(RoutineBinding, ARoutineFromLuaRunsOverFramesOnceStartedOnAComponent) {
  env_.DoString("routine = Client.Drill.March(3)");
  Frames(2);
  EXPECT_EQ(Drill::steps, 0);  // not started: as in C++, making a routine runs nothing
  env_.DoString("handle = host:StartCoroutine(routine)");
  EXPECT_FALSE(Eval<bool>("handle.isDone"));
  Frames(2);
  EXPECT_EQ(Drill::steps, 2);
  EXPECT_FALSE(Eval<bool>("handle.isDone"));
  Frames(1);
  EXPECT_EQ(Drill::steps, 3);
  EXPECT_TRUE(Eval<bool>("handle.isDone"));
  EXPECT_EQ(FrameToken::alive, 0);
}

TEST_F(RoutineBinding, ARoutineStartsOnlyOnce) {
  env_.DoString("routine = Client.Drill.March(2); handle = host:StartCoroutine(routine)");
  try {
    env_.DoString("host:StartCoroutine(routine)");
    ADD_FAILURE() << "a second start was accepted";
  } catch (const LuaException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("StartCoroutine: this Routine was started already"));
  }
  Frames(2);
  EXPECT_EQ(Drill::steps, 2);  // the first start runs on as if nothing happened
  EXPECT_TRUE(Eval<bool>("handle.isDone"));
}

TEST_F(RoutineBinding, ARoutineNeverStartedGoesWithItsLuaValue) {
  env_.DoString("routine = Client.Drill.March(2)");
  EXPECT_EQ(FrameToken::alive, 1);
  env_.DoString("routine = nil; collectgarbage()");
  EXPECT_EQ(FrameToken::alive, 0);
  Frames(3);
  EXPECT_EQ(Drill::steps, 0);
}

TEST_F(RoutineBinding, StoppingThroughTheHandleEndsTheRoutineAndReleasesItsFrame) {
  env_.DoString("handle = host:StartCoroutine(Client.Drill.March(5))");
  Frames(1);
  env_.DoString("host:StopCoroutine(handle)");
  EXPECT_TRUE(Eval<bool>("handle.isDone"));
  EXPECT_EQ(FrameToken::alive, 0);
  env_.DoString("handle = host:StartCoroutine(Client.Drill.March(5)); host:StopAllCoroutines()");
  EXPECT_TRUE(Eval<bool>("handle.isDone"));
  Frames(3);
  EXPECT_EQ(Drill::steps, 1);
}

// A host that is not active drops the routine, as in C++: the handle is done at once.
TEST_F(RoutineBinding, AnInactiveHostGivesAHandleThatIsDone) {
  object_->SetActive(false);
  env_.DoString("handle = host:StartCoroutine(Client.Drill.March(1))");
  EXPECT_TRUE(Eval<bool>("handle.isDone"));
  EXPECT_EQ(FrameToken::alive, 0);
}

}  // namespace
}  // namespace ashen::lua::testing
