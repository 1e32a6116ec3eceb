#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/tests/recording_component.h"

namespace ashen::engine {
namespace {

using ::testing::ElementsAre;
using testing::RecordingComponent;

TEST(FrameLoop, CallsLifecycleInTheEngineOrder) {
  std::vector<std::string> log;
  Engine engine;
  auto object = GameObject::Create("A");
  object->AddComponent<RecordingComponent>(&log);
  EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable"));

  log.clear();
  engine.time().SetFixedDeltaTime(0.02);
  engine.Step(0.02);
  EXPECT_THAT(log, ElementsAre("c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"));

  log.clear();
  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  GameObject::DestroyImmediate(object.get());
  EXPECT_THAT(log, ElementsAre("c.Blur", "c.Pause", "c.OnDisable", "c.OnDestroy"));
}

TEST(FrameLoop, InactiveObjectsDeferAwakeUntilActivated) {
  std::vector<std::string> log;
  Engine engine;
  engine.time().SetFixedDeltaTime(0);
  auto object = GameObject::Create("A");
  object->SetActive(false);
  object->AddComponent<RecordingComponent>(&log);
  engine.Step(0.1);
  EXPECT_TRUE(log.empty());

  object->SetActive(true);
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"));
}

TEST(FrameLoop, DisabledComponentsGetNoUpdates) {
  std::vector<std::string> log;
  Engine engine;
  auto object = GameObject::Create("A");
  auto* component = object->AddComponent<RecordingComponent>(&log);
  engine.time().SetFixedDeltaTime(0);
  engine.Step(0.1);
  log.clear();
  component->SetEnabled(false);
  engine.Step(0.1);
  component->SetEnabled(true);
  EXPECT_THAT(log, ElementsAre("c.OnDisable", "c.OnEnable"));
}

TEST(FrameLoop, DestroyWaitsForTheEndOfTheFrame) {
  std::vector<std::string> log;
  Engine engine;
  engine.time().SetFixedDeltaTime(0);
  auto parent = GameObject::Create("Parent");
  auto child = GameObject::Create("Child", parent.get());
  child->AddComponent<RecordingComponent>(&log, "child");
  parent->AddComponent<RecordingComponent>(&log, "parent");
  engine.Step(0.1);
  log.clear();

  GameObject::Destroy(parent.get());
  EXPECT_FALSE(parent->isDestroyed());
  std::weak_ptr<GameObject> weakChild = child;
  child.reset();
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("child.Update", "parent.Update", "child.LateUpdate", "parent.LateUpdate", "child.OnDisable",
                               "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"));
  EXPECT_TRUE(parent->isDestroyed());
  EXPECT_TRUE(weakChild.expired());
}

class SelfDestroying : public Component {
 protected:
  void Update() override { GameObject::DestroyImmediate(&gameObject()); }
};

TEST(FrameLoop, AComponentMayDestroyItsOwnObjectDuringUpdate) {
  Engine engine;
  std::weak_ptr<GameObject> weak;
  {
    auto object = GameObject::Create("Doomed");
    object->AddComponent<SelfDestroying>();
    weak = object;
  }
  engine.RunFrames(2);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(engine.componentCount(), 0u);
}

TEST(FrameLoop, TimeScaleScalesGameTimeButNotRealTime) {
  Engine engine;
  engine.RunFrames(3, 0.5);
  engine.time().SetTimeScale(0);
  engine.RunFrames(2, 0.5);
  EXPECT_DOUBLE_EQ(engine.time().time(), 1.5);
  EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup(), 2.5);
  EXPECT_DOUBLE_EQ(engine.time().deltaTime(), 0.0);
  EXPECT_DOUBLE_EQ(engine.time().unscaledDeltaTime(), 0.5);
  EXPECT_EQ(engine.time().frameCount(), 5);
}

class Invoker : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Schedule() {
    Invoke([this] { log->push_back("late"); }, 1.0);
    Invoke([this] { log->push_back("zero-a"); }, 0.0);
    Invoke([this] { log->push_back("zero-b"); }, 0.0);
    log->push_back("returned");
  }
};

TEST(FrameLoop, DelayedCallsRunInDueOrderAndNeverInsideTheCaller) {
  std::vector<std::string> log;
  Engine engine;
  auto object = GameObject::Create("A");
  auto* invoker = object->AddComponent<Invoker>();
  invoker->log = &log;
  invoker->Schedule();
  EXPECT_THAT(log, ElementsAre("returned"));
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("returned", "zero-a", "zero-b"));
  engine.RunFor(0.85, 0.1);
  EXPECT_EQ(log.size(), 3u);
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("returned", "zero-a", "zero-b", "late"));
}

TEST(FrameLoop, DelayedCallsDieWithTheirHost) {
  std::vector<std::string> log;
  Engine engine;
  auto object = GameObject::Create("A");
  auto* invoker = object->AddComponent<Invoker>();
  invoker->log = &log;
  invoker->Schedule();
  GameObject::DestroyImmediate(object.get());
  engine.RunFor(2);
  EXPECT_THAT(log, ElementsAre("returned"));
}

TEST(FrameLoop, AKeyPressedBetweenFramesIsDownForTheNextFrameOnly) {
  Engine engine;
  engine.Step(0.02);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "not before its frame";
  engine.Step(0.02);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  engine.Step(0.02);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
}  // namespace ashen::engine
