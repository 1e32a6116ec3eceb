// Tweens along paths on the injected clock: where the target is over time, facing the way it
// moves, completion, pausing, and the manager's list (adding, removing by object and by UID,
// targets that are destroyed, the manager itself destroyed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "path/path_tweener_manager.h"
#include "platform/engine/engine.h"
#include "resource/obj_pool.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

constexpr double kFrame = 0.25;  // exact in binary, so times add up exactly

// The log capture is declared before the engine, so it already listens when the engine and the
// manager start and is destroyed after the engine.
class PathTweenerTest : public ::testing::Test {
 protected:
  PathTweenerTest() {
    // The pool is shared by the whole process. Tweeners left by an earlier test would upset the
    // idle counts and the checks that a given object is reused.
    ObjPool::Instance().clear<PathTweener>();
    manager = PathTweenerManager::Singleton();
  }

  // The local handle ends with this call, so the returned reference relies on the engine keeping
  // the object.
  engine::Transform& makeTarget(const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
    auto object = engine::GameObject::Create(name);
    object->transform().localPosition = at;
    return object->transform();
  }

  // Mind the order: here the callback comes before the forward flag, while DoPointsTween takes the
  // flag first.
  PathTweener* tween(engine::Transform& target, std::vector<glm::vec3> points, float duration, bool loop = false,
                     std::function<void()> done = {}, bool forward = false) {
    return manager->DoPointsTween(&target, points, duration, loop, forward, std::move(done), PathwayType::Liner);
  }

  std::size_t idleTweeners() const { return ObjPool::Instance().idleCount<PathTweener>(); }

  testing::LogCapture capture;
  engine::Engine engine;
  PathTweenerManager* manager = nullptr;
};

TEST_F(PathTweenerTest, TargetPositionOverTime) {
  struct Case {
    const char* what;
    bool loop;
    int frames;
    float x;
    bool running;
  };
  // The target covers 4 units in 2 s, so x is half the frame count: 4 frames give 2. Looping takes
  // the time modulo 2 s: 9 frames are 2.25 s, which is 0.25 s into the second pass and x = 0.5.
  const Case cases[] = {
      {"not yet advanced", false, 0, -1.0f, true},
      {"first frame", false, 1, 0.5f, true},
      {"middle", false, 4, 2.0f, true},
      {"end, completed", false, 8, 4.0f, false},
      {"past the end it stays", false, 12, 4.0f, false},
      {"looping, end of a pass wraps to the start", true, 8, 0.0f, true},
      {"looping, into the second pass", true, 9, 0.5f, true},
      {"looping, 3 s of a 2 s pass is half way", true, 12, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A start off the path, at x = -1, shows in the first case that creating a tween does not move
    // its target.
    engine::Transform& target = makeTarget(c.what, {-1, 0, 0});
    int completions = 0;
    PathTweener* tweener = tween(target, {{0, 0, 0}, {4, 0, 0}}, 2.0f, c.loop, [&] { ++completions; });
    // Read before the frames run, because a tween that completes goes back to the pool and loses
    // its UID.
    const std::int32_t uid = tweener->UID();
    engine.RunFrames(c.frames, kFrame);
    EXPECT_FLOAT_EQ(target.position().x, c.x);
    int index = 0;
    EXPECT_EQ(manager->IsPathTweenerExistByUID(uid, index), c.running);
    // A looping tween that has wrapped still counts as running and has not called its callback.
    EXPECT_EQ(completions, c.running ? 0 : 1);
    // The callback refers to this pass's local counter and the manager outlives the pass, so a
    // running tween has to be removed here.
    if (c.running) manager->RemovePathTweenerByUID(uid);
  }
  EXPECT_TRUE(capture.errors().empty());
}

// With no duration there is no fraction of a pass to compute. Both tweens put the target at the
// end of the path on the first frame; the one-shot completes there, while the looping one stays in
// the list and does not call back.
TEST_F(PathTweenerTest, ZeroDurationEndsAtOnceUnlessLooping) {
  engine::Transform& once = makeTarget("once");
  engine::Transform& looped = makeTarget("looped");
  int completions = 0;
  const auto* oneShot = tween(once, {{0, 0, 0}, {0, 6, 0}}, 0.0f, false, [&] { ++completions; });
  const auto* loop = tween(looped, {{0, 0, 0}, {0, 6, 0}}, 0.0f, true, [&] { ++completions; });
  EXPECT_EQ(oneShot->Duration(), 0.0f);
  engine.RunFrames(1, kFrame);
  EXPECT_EQ(once.position(), glm::vec3(0, 6, 0));
  EXPECT_EQ(completions, 1);
  // Three more frames show that the looping tween stays at the end and that the finished one does
  // not complete again.
  engine.RunFrames(3, kFrame);
  EXPECT_EQ(looped.position(), glm::vec3(0, 6, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(manager->IsPathTweenerExist(loop));
  EXPECT_FALSE(manager->IsPathTweenerExist(oneShot));
}

// Negative values and NaN become 0, and huge values the maximum. NaN needs its own check, since it
// compares false with both bounds and std::clamp would hand it back unchanged.
TEST_F(PathTweenerTest, DurationIsClampedAtStart) {
  engine::Transform& target = makeTarget("target");
  EXPECT_EQ(tween(target, {{0, 0, 0}, {1, 0, 0}}, -3.0f)->Duration(), 0.0f);
  EXPECT_EQ(tween(target, {{0, 0, 0}, {1, 0, 0}}, std::nanf(""))->Duration(), 0.0f);
  EXPECT_EQ(tween(target, {{0, 0, 0}, {1, 0, 0}}, 1e30f)->Duration(), PathTweener::kMaxDuration);
}

TEST_F(PathTweenerTest, PauseHoldsTheTimeAndResumeGoesOnFromThere) {
  engine::Transform& target = makeTarget("target");
  PathTweener* tweener = tween(target, {{0, 0, 0}, {4, 0, 0}}, 2.0f);
  engine.RunFrames(2, kFrame);
  tweener->SetIsPause(true);
  // These 1.25 s must leave no trace: the time stays at exactly 0.5 s, and the next running frame
  // goes on to 0.75 s and x = 1.5.
  engine.RunFrames(5, kFrame);
  EXPECT_FLOAT_EQ(target.position().x, 1.0f);
  EXPECT_EQ(tweener->mTimePassed(), 0.5);
  tweener->SetIsPause(false);
  engine.RunFrames(1, kFrame);
  EXPECT_FLOAT_EQ(target.position().x, 1.5f);
}

// The same path is run by an object at the top and by a child of a parent turned 90 degrees.
// Checking the heading in world space shows that the parent's rotation is taken out of the local
// one.
TEST_F(PathTweenerTest, FacesTheDirectionOfMotion) {
  auto parent = engine::GameObject::Create("turned parent");
  parent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  engine::Transform& top = makeTarget("top");
  auto child = engine::GameObject::Create("child", parent.get());
  for (engine::Transform* target : {&top, &child->transform()}) {
    SCOPED_TRACE(target->gameObject().name());
    // Along +x for 4, then along +z for 4: each leg takes 1 s of the 2 s pass.
    tween(*target, {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, 2.0f, false, {}, true);
    // The w of 0 keeps the translation out of the direction, leaving the rotated local +z axis.
    const auto worldForward = [target] {
      return glm::normalize(glm::vec3(target->localToWorldMatrix() * glm::vec4(0, 0, 1, 0)));
    };
    // At 0.5 s the target is 2 units along the first leg; four more frames bring it to 1.5 s, 6 of
    // the 8 units, which is the middle of the second leg.
    engine.RunFrames(2, kFrame);
    EXPECT_NEAR(glm::distance(worldForward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    engine.RunFrames(4, kFrame);
    EXPECT_NEAR(glm::distance(worldForward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  }
}

// Two equal points give no direction to face. The rotation must stay exactly as it was, since
// normalising a zero vector would fill it with NaN.
TEST_F(PathTweenerTest, StandingStillKeepsTheHeading) {
  engine::Transform& target = makeTarget("target");
  const glm::quat heading = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
  target.localRotation = heading;
  tween(target, {{0, 0, 0}, {0, 0, 0}}, 1.0f, true, {}, true);
  engine.RunFrames(3, kFrame);
  EXPECT_EQ(target.localRotation, heading);
}

TEST_F(PathTweenerTest, TweenStartedByACompletionIsFirstAdvancedNextFrame) {
  engine::Transform& first = makeTarget("first");
  engine::Transform& second = makeTarget("second", {-1, -1, -1});
  // Filled in by the callback, which runs during the manager's frame while it is still going
  // through its tweens.
  PathTweener* next = nullptr;
  tween(first, {{0, 0, 0}, {1, 0, 0}}, 0.25f, false,
        [&] { next = tween(second, {{10, 0, 0}, {20, 0, 0}}, 1.0f); });
  engine.RunFrames(1, kFrame);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(manager->mPathTweenerList().back().get(), next);
  // The new tween is already in the list, yet its target has not moved from its start, so the
  // frame that created it did not advance it.
  EXPECT_EQ(second.position(), glm::vec3(-1, -1, -1));
  engine.RunFrames(1, kFrame);
  // One frame is a quarter of the 1 s tween: 10 + 0.25 * 10 = 12.5.
  EXPECT_FLOAT_EQ(second.position().x, 12.5f);
}

// A completion callback that stops tweens below the walk, or starts one on the object just
// given back to the pool, still leaves every other tween advanced exactly once per frame.
TEST_F(PathTweenerTest, CallbacksChangingTheListLeaveEveryTweenAdvancedOnce) {
  engine::Transform& target = makeTarget("target");
  std::vector<PathTweener*> tweeners;
  for (int i = 0; i < 4; ++i) tweeners.push_back(tween(target, {{0, 0, 0}, {1, 0, 0}}, 10.0f));
  PathTweener* restarted = nullptr;
  // The callback captures the vector by reference and reads index 4 when it runs, two frames
  // later, by which time this tween has been pushed there.
  tweeners.push_back(tween(target, {{0, 0, 0}, {1, 0, 0}}, 0.5f, false, [&] {
    manager->RemovePathTweener(tweeners[0]);
    manager->RemovePathTweener(tweeners[4]);  // itself
    restarted = tween(target, {{0, 0, 0}, {1, 0, 0}}, 10.0f);
  }));
  engine.RunFrames(2, kFrame);
  EXPECT_EQ(restarted, tweeners[4]);  // the same object, a new tween
  // Started during this frame, so its time is still zero although the object was advanced earlier
  // under its former tween.
  EXPECT_EQ(restarted->mTimePassed(), 0.0);
  // The three untouched tweens have advanced by two frames, 0.5 s: none was skipped or advanced
  // twice while the list changed around them.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(tweeners[static_cast<std::size_t>(i)]->mTimePassed(), 2 * kFrame) << i;
  // Five tweens less the two removed plus the restarted one.
  EXPECT_EQ(manager->mPathTweenerList().size(), 4u);
  EXPECT_TRUE(capture.errors().empty());
}

// An exception from a callback must not leave the manager's update, or the failing tween would
// stay listed and the others would miss their turn.
TEST_F(PathTweenerTest, FailingCallbackIsLoggedAndTheTweenStillEnds) {
  engine::Transform& target = makeTarget("target");
  const auto* failing = tween(target, {{0, 0, 0}, {1, 0, 0}}, 0.25f, false, [] { throw std::runtime_error("boom"); });
  const auto* other = tween(target, {{0, 0, 0}, {1, 0, 0}}, 10.0f);
  engine.RunFrames(1, kFrame);
  // ElementsAre with one matcher also requires that nothing else was logged as an error.
  EXPECT_THAT(capture.errors(), ::testing::ElementsAre(::testing::HasSubstr("boom")));
  EXPECT_FALSE(manager->IsPathTweenerExist(failing));
  EXPECT_TRUE(manager->IsPathTweenerExist(other));
}

TEST_F(PathTweenerTest, RemovalByUidSearchesFromTheLastAndNeverMatchesARecycledTweener) {
  engine::Transform& target = makeTarget("target");
  std::vector<PathTweener*> tweeners;
  for (int i = 0; i < 3; ++i) tweeners.push_back(tween(target, {{0, 0, 0}, {1, 0, 0}}, 5.0f));
  const std::int32_t middle = tweeners[1]->UID();
  EXPECT_NE(tweeners[0]->UID(), middle);
  EXPECT_NE(tweeners[2]->UID(), middle);
  int index = -1;
  EXPECT_TRUE(manager->IsPathTweenerExistByUID(tweeners[2]->UID(), index));
  EXPECT_EQ(index, 2);

  EXPECT_TRUE(manager->RemovePathTweenerByUID(middle));
  // Removing the middle tween keeps the order of the remaining two.
  EXPECT_THAT(manager->mPathTweenerList(),
              ::testing::ElementsAre(::testing::Pointer(tweeners[0]), ::testing::Pointer(tweeners[2])));
  EXPECT_EQ(idleTweeners(), 1u);

  // The pool hands the same object to the next tween, under a new UID.
  PathTweener* reused = tween(target, {{0, 0, 0}, {1, 0, 0}}, 5.0f);
  // The pool held one idle tweener, so the next tween must get that one. An old pointer may thus
  // refer to a newer tween, while an old UID does not match it.
  EXPECT_EQ(reused, tweeners[1]);
  EXPECT_NE(reused->UID(), middle);
  EXPECT_FALSE(manager->IsPathTweenerExistByUID(middle, index));
  // The index was 2 from the earlier search, so 0 shows that a failed search overwrites it.
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(manager->RemovePathTweenerByUID(middle));
  EXPECT_TRUE(capture.contains("PathTweener.UID:" + std::to_string(middle) + "不存在，移除指定UID的PathTweener失败！"));
  EXPECT_EQ(manager->mPathTweenerList().size(), 3u);
}

TEST_F(PathTweenerTest, ListOperationsRefuseWhatIsNotThere) {
  engine::Transform& target = makeTarget("target");
  PathTweener* tweener = tween(target, {{0, 0, 0}, {1, 0, 0}}, 5.0f);
  const std::int32_t uid = tweener->UID();
  // Adding the shared pointer that the list already holds is refused rather than listed twice.
  EXPECT_FALSE(manager->AddPathTweener(manager->mPathTweenerList().front()));
  EXPECT_TRUE(capture.contains("PathTweener.UID:" + std::to_string(uid) + "已存在，添加PathTweener失败！"));
  EXPECT_TRUE(manager->RemovePathTweener(tweener));
  // The first removal gave the tweener back, so the second finds nothing, reports it and returns
  // false.
  EXPECT_FALSE(manager->RemovePathTweener(tweener));
  EXPECT_TRUE(capture.contains("不存在，移除指定PathTweener失败！"));
  EXPECT_EQ(manager->DoPointsTween(nullptr, {{0, 0, 0}}, 1.0f, false, false, {}, PathwayType::Liner), nullptr);
  EXPECT_EQ(manager->DoPathTween(nullptr, ObjPool::Instance().pop<CustomPath>(), 1.0f, false, false, {}), nullptr);
  EXPECT_TRUE(capture.contains("路点移动传入了空对象，触发路径缓动失败！"));
  EXPECT_EQ(manager->DoPathTween(&target, nullptr, 1.0f, false, false, {}), nullptr);
  // The refused calls left no half-started tween behind.
  EXPECT_TRUE(manager->mPathTweenerList().empty());
}

// The tween has run for 0.5 of its 1 s when it disappears, so it ends because of the lost target
// and not by completing. It still goes back to the pool.
TEST_F(PathTweenerTest, TweenOfADestroyedTargetEndsWithoutItsCallback) {
  auto doomed = engine::GameObject::Create("doomed");
  bool completed = false;
  tween(doomed->transform(), {{0, 0, 0}, {1, 0, 0}}, 1.0f, false, [&] { completed = true; });
  engine.RunFrames(1, kFrame);
  engine::GameObject::DestroyImmediate(doomed.get());
  // Drops the test's own reference as well, so nothing here keeps the destroyed object.
  doomed.reset();
  engine.RunFrames(1, kFrame);
  EXPECT_TRUE(manager->mPathTweenerList().empty());
  EXPECT_EQ(idleTweeners(), 1u);
  EXPECT_FALSE(completed);
}

TEST_F(PathTweenerTest, TweenerGivenBackIsCleanAndReleasesItsPath) {
  engine::Transform& target = makeTarget("target");
  auto& pool = ObjPool::Instance();
  // Starts the idle count of paths at zero, so the check below counts what this test gives back.
  pool.clear<CustomPath>();
  auto shared = pool.pop<CustomPath>();
  shared->InitByPoints({{0, 0, 0}, {1, 0, 0}}, PathwayType::Liner, 15);
  // Loop, callback, forward and, below, pause are set to other than their defaults, so a field
  // that is not reset shows up.
  PathTweener* owning = tween(target, {{0, 0, 0}, {1, 0, 0}}, 5.0f, true, [] {}, true);
  PathTweener* sharing = manager->DoPathTween(&target, shared, 5.0f, false, false, {});
  owning->SetIsPause(true);
  manager->RemovePathTweener(owning);
  manager->RemovePathTweener(sharing);
  // Only the path no one else holds goes back to the pool; the shared one stays with its holder.
  EXPECT_EQ(pool.idleCount<CustomPath>(), 1u);
  EXPECT_EQ(shared->mPointList().size(), 2u);
  // Reading the tweeners after their removal works because the pool keeps idle objects alive.
  for (PathTweener* tweener : {owning, sharing}) {
    EXPECT_EQ(tweener->UID(), 0);
    EXPECT_EQ(tweener->Target(), nullptr);
    EXPECT_EQ(tweener->Path(), nullptr);
    EXPECT_EQ(tweener->Duration(), 0.0f);
    EXPECT_FALSE(tweener->IsLoop());
    EXPECT_FALSE(tweener->UpdateForward());
    EXPECT_FALSE(tweener->IsPause());
    EXPECT_EQ(tweener->mTimePassed(), 0.0);
    EXPECT_EQ(tweener->TakeTweenCompleteCB(), nullptr);
  }
}

TEST_F(PathTweenerTest, DestroyingTheManagerGivesEveryTweenBackWithoutCallbacks) {
  engine::Transform& target = makeTarget("target");
  int completions = 0;
  for (int i = 0; i < 3; ++i) tween(target, {{0, 0, 0}, {1, 0, 0}}, 5.0f, false, [&] { ++completions; });
  engine::GameObject::DestroyImmediate(&manager->gameObject());
  // Tweens that are cut off go back to the pool without counting as completed.
  EXPECT_EQ(idleTweeners(), 3u);
  EXPECT_EQ(completions, 0);

  // The fixture already asked for the manager once; clearing the log makes sure the message
  // checked below comes from the call that follows.
  capture.clear();
  PathTweenerManager* fresh = PathTweenerManager::Singleton();
  EXPECT_NE(fresh, nullptr);
  EXPECT_TRUE(capture.contains("未初始化路线PathTweenerManager，自动调用PathTweenerManager.Init()方法初始化！"));
  EXPECT_TRUE(fresh->mPathTweenerList().empty());
}

TEST_F(PathTweenerTest, ThereIsOnlyEverOneManagerAndItSurvivesSceneLoads) {
  EXPECT_EQ(manager->gameObject().name(), "PathTweenerManager");
  EXPECT_EQ(manager->gameObject().scene(), engine.scenes().dontDestroyOnLoadScene());
  // These messages were logged while the fixture was being built, which is why the capture has to
  // exist before the manager.
  EXPECT_TRUE(capture.contains("PathTweenerManager模块初始化"));
  EXPECT_TRUE(capture.contains("PathTweenerManager:MembersInit()"));

  PathTweenerManager::Init();
  EXPECT_TRUE(capture.contains("请勿重复初始化PathTweenerManager，全局只允许创建一个PathTweenerManager！"));
  auto other = engine::GameObject::Create("other");
  // The second component is refused, yet AddComponent still returns it. It is taken off its object
  // by the next frame, and the singleton stays the first one throughout.
  auto* second = other->AddComponent<PathTweenerManager>();
  EXPECT_TRUE(capture.contains("不允许挂在多个PathTweenerManager！"));
  EXPECT_EQ(PathTweenerManager::Singleton(), manager);
  EXPECT_NE(second, manager);
  engine.RunFrames(1, kFrame);
  EXPECT_EQ(other->GetComponent<PathTweenerManager>(), nullptr);
  EXPECT_EQ(PathTweenerManager::Singleton(), manager);
}

}  // namespace
}  // namespace ashen
