#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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


// Runs `action` once, from its next Update.
class RunsInUpdate : public Component {
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

// Root > Middle > Leaf, with a recording component on Leaf, and an inactive object elsewhere; a
// driver made first, so that its Update runs before Leaf's.
struct Hierarchy {
  Hierarchy() {
    engine.time().SetFixedDeltaTime(0);
    driver = GameObject::Create("Driver")->AddComponent<RunsInUpdate>();
    root = GameObject::Create("Root");
    middle = GameObject::Create("Middle", root.get()).get();
    leaf = GameObject::Create("Leaf", middle).get();
    inactive = GameObject::Create("Inactive");
    inactive->SetActive(false);
    leaf->AddComponent<RecordingComponent>(&log);
    engine.Step(0.1);
    log.clear();
  }
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  Engine engine;
  RunsInUpdate* driver;
  std::shared_ptr<GameObject> root;
  GameObject* middle;
  GameObject* leaf;
  std::shared_ptr<GameObject> inactive;
};

// Whatever takes Leaf out of the active hierarchy in the middle of a frame takes it out of that
// frame's remaining calls at once, and putting it back brings them back.
TEST(FrameLoop, AnObjectDeactivatedDuringUpdateGetsNoFurtherCallsThatFrame) {
  struct Case {
    const char* change;
    std::function<void(Hierarchy&)> deactivate;
    std::function<void(Hierarchy&)> reactivate;
  };
  const Case cases[] = {
      {"the object itself", [](Hierarchy& h) { h.leaf->SetActive(false); }, [](Hierarchy& h) { h.leaf->SetActive(true); }},
      {"its parent", [](Hierarchy& h) { h.middle->SetActive(false); }, [](Hierarchy& h) { h.middle->SetActive(true); }},
      {"its grandparent", [](Hierarchy& h) { h.root->SetActive(false); }, [](Hierarchy& h) { h.root->SetActive(true); }},
      {"a move under an inactive object", [](Hierarchy& h) { h.leaf->SetParent(h.inactive.get()); },
       [](Hierarchy& h) { h.leaf->SetParent(h.middle); }},
      {"a move of its parent under an inactive object", [](Hierarchy& h) { h.middle->SetParent(h.inactive.get()); },
       [](Hierarchy& h) { h.middle->SetParent(h.root.get()); }},
  };
  for (const Case& c : cases) {
    Hierarchy h;
    h.driver->action = [&h, &c] { c.deactivate(h); };
    h.engine.Step(0.1);
    EXPECT_THAT(h.log, ElementsAre("c.OnDisable")) << c.change;
    EXPECT_FALSE(h.leaf->activeInHierarchy()) << c.change;
    h.engine.Step(0.1);
    EXPECT_THAT(h.log, ElementsAre("c.OnDisable")) << c.change;

    h.log.clear();
    c.reactivate(h);
    EXPECT_TRUE(h.leaf->activeInHierarchy()) << c.change;
    h.engine.Step(0.1);
    EXPECT_THAT(h.log, ElementsAre("c.OnEnable", "c.Update", "c.LateUpdate")) << c.change;
  }
}

TEST(FrameLoop, AnObjectUnderAnInactiveParentStaysInactiveWhateverItsOwnFlag) {
  Hierarchy h;
  h.middle->SetActive(false);
  h.leaf->SetActive(false);
  h.leaf->SetActive(true);
  EXPECT_FALSE(h.leaf->activeInHierarchy());
  GameObject* born = GameObject::Create("Born", h.leaf).get();
  EXPECT_FALSE(born->activeInHierarchy()) << "made under an inactive ancestor";
  h.middle->SetActive(true);
  EXPECT_TRUE(born->activeInHierarchy());
  h.engine.Step(0.1);
  EXPECT_THAT(h.log, ElementsAre("c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"));
}

TEST(FrameLoop, AComponentAddedDuringUpdateStartsOnTheNextFrame) {
  Hierarchy h;
  h.driver->action = [&h] { h.leaf->AddComponent<RecordingComponent>(&h.log, "added"); };
  h.engine.Step(0.1);
  EXPECT_THAT(h.log, ElementsAre("added.Awake", "added.OnEnable", "c.Update", "c.LateUpdate"));
  h.log.clear();
  h.engine.Step(0.1);
  EXPECT_THAT(h.log, ElementsAre("added.Start", "c.Update", "added.Update", "c.LateUpdate", "added.LateUpdate"));
}

// Destroying a component frees it at once, unless the engine is calling it: then it lives until
// that call returns, so it may go on using itself.
TEST(FrameLoop, OnlyTheComponentBeingCalledOutlivesItsImmediateDestruction) {
  Hierarchy h;
  auto* victim = h.leaf->GetComponent<RecordingComponent>();
  const std::weak_ptr<Component> weakVictim = victim->weak();
  const std::weak_ptr<Component> weakDriver = h.driver->weak();
  bool victimFreedAtOnce = false;
  bool driverAliveInItsCall = false;
  h.driver->action = [&] {
    GameObject::DestroyImmediate(victim);
    victimFreedAtOnce = weakVictim.expired();
    GameObject::DestroyImmediate(h.driver);
    driverAliveInItsCall = !weakDriver.expired() && h.driver->isDestroyed();
  };
  h.engine.Step(0.1);
  EXPECT_TRUE(victimFreedAtOnce);
  EXPECT_TRUE(driverAliveInItsCall);
  EXPECT_TRUE(weakDriver.expired()) << "freed once its Update returned";
  EXPECT_THAT(h.log, ElementsAre("c.OnDisable", "c.OnDestroy"));
  EXPECT_EQ(h.engine.componentCount(), 0u);
}

class DestroysOnFocus : public Component {
 public:
  Component* target = nullptr;

 protected:
  void OnApplicationFocus(bool) override {
    if (target != nullptr) GameObject::DestroyImmediate(std::exchange(target, nullptr));
  }
};

// A pass started from inside a call keeps the caller alive too: here the Update that sends the
// focus is destroyed by a focus handler, and goes on when the focus pass returns.
TEST(FrameLoop, AComponentDestroyedInAPassItStartedLivesUntilItsOwnCallReturns) {
  Hierarchy h;
  auto* handler = h.leaf->AddComponent<DestroysOnFocus>();
  handler->target = h.driver;
  const std::weak_ptr<Component> weakDriver = h.driver->weak();
  int updatesAfterTheFocus = 0;
  h.driver->action = [&] {
    h.engine.SendApplicationFocus(false);
    updatesAfterTheFocus += h.driver->isDestroyed() && !weakDriver.expired() ? 1 : 0;
  };
  h.engine.Step(0.1);
  EXPECT_EQ(updatesAfterTheFocus, 1);
  EXPECT_TRUE(weakDriver.expired());
}

}  // namespace
}  // namespace ashen::engine
