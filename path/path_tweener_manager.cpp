/*
 * Owns the running tweeners and advances them once per frame. The two Do functions take a tweener
 * from the pool, initialise it and add it to the list; Update walks the list from the end, and
 * every removal goes through removeAt, which returns the tweener to the pool. Awake publishes the
 * manager in mSingleton and OnDestroy withdraws it. Because callbacks may change the list during
 * the walk, step_ marks which tweeners this frame has already handled.
 */
#include "path/path_tweener_manager.h"

#include <algorithm>
#include <exception>

#include "base/log.h"
#include "platform/engine/engine.h"
#include "resource/obj_pool.h"

namespace ashen {

PathTweenerManager* PathTweenerManager::current() {
  PathTweenerManager* manager = mSingleton.lock().get();
  // A destroyed manager may still be held by someone, so a live reference alone is not enough.
  return manager != nullptr && !manager->isDestroyed() ? manager : nullptr;
}

PathTweenerManager* PathTweenerManager::Singleton() {
  if (PathTweenerManager* manager = current()) return manager;
  Init();
  Log::Info("未初始化路线PathTweenerManager，自动调用PathTweenerManager.Init()方法初始化！");
  // Init returns nothing; the manager is known only through mSingleton, which Awake sets, so it is
  // looked up again.
  return current();
}

void PathTweenerManager::Init() {
  if (current() != nullptr) {
    Log::Error("请勿重复初始化PathTweenerManager，全局只允许创建一个PathTweenerManager！");
    return;
  }
  engine::GameObject::Create("PathTweenerManager")->AddComponent<PathTweenerManager>();
}

void PathTweenerManager::Awake() {
  // Covers managers attached without Init, whose own check they bypass.
  if (PathTweenerManager* existing = current(); existing != nullptr && existing != this) {
    Log::Error("不允许挂在多个PathTweenerManager！");
    // At the end of the frame: whoever is adding this component still holds it until then.
    engine::GameObject::Destroy(this);
    return;
  }
  Log::Info("PathTweenerManager模块初始化");
  // Held weakly, so the singleton does not keep the manager alive.
  mSingleton = weak<PathTweenerManager>();
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  Log::Info("PathTweenerManager:MembersInit()");
  mPathTweenerList_.clear();
}

void PathTweenerManager::OnDestroy() {
  // A rejected duplicate is destroyed too and must not clear the real manager's registration.
  if (mSingleton.lock().get() != this) return;
  while (!mPathTweenerList_.empty()) removeAt(mPathTweenerList_.size() - 1);
  mSingleton.reset();
}

PathTweener* PathTweenerManager::DoPathTween(engine::Transform* target, std::shared_ptr<CustomPath> path,
                                             float duration, bool isLoop, bool updateForward,
                                             std::function<void()> tweenCompleteCB) {
  // Both checks come before the pool is touched, so a refused call takes no tweener.
  if (target == nullptr) {
    Log::Warning("路点移动传入了空对象，触发路径缓动失败！");
    return nullptr;
  }
  if (path == nullptr) {
    Log::Warning("路点移动传入了空路线，触发路径缓动失败！");
    return nullptr;
  }
  auto tweener = ObjPool::Instance().pop<PathTweener>();
  tweener->InitPathTweener(target, std::move(path), duration, isLoop, updateForward, std::move(tweenCompleteCB));
  AddPathTweener(tweener);
  // The list keeps the ownership. The pointer is good only while the tween runs, as the pool may
  // then reuse the object; the UID tells one use from another.
  return tweener.get();
}

PathTweener* PathTweenerManager::DoPointsTween(engine::Transform* target, const std::vector<glm::vec3>& points,
                                               float duration, bool isLoop, bool updateForward,
                                               std::function<void()> tweenCompleteCB, ashen::PathwayType pathwayType) {
  if (target == nullptr) {
    Log::Warning("路点移动传入了空对象，触发路径缓动失败！");
    return nullptr;
  }
  auto tweener = ObjPool::Instance().pop<PathTweener>();
  tweener->InitPointsPathTweener(target, points, duration, isLoop, updateForward, std::move(tweenCompleteCB),
                                 pathwayType);
  AddPathTweener(tweener);
  return tweener.get();
}

bool PathTweenerManager::AddPathTweener(const std::shared_ptr<PathTweener>& tweener) {
  if (findFromLast(tweener.get()) >= 0) {
    Log::Error("PathTweener.UID:{0}已存在，添加PathTweener失败！", tweener->UID());
    return false;
  }
  // First advanced on the next frame, even when added during this frame's walk.
  tweener->advancedInStep_ = step_;
  mPathTweenerList_.push_back(tweener);
  return true;
}

// Stops the tween without running its completion callback, which only complete() calls.
bool PathTweenerManager::RemovePathTweener(const PathTweener* tweener) {
  const int index = findFromLast(tweener);
  if (index < 0) {
    Log::Error("PathTweener.UID:{0}不存在，移除指定PathTweener失败！", tweener == nullptr ? 0 : tweener->UID());
    return false;
  }
  removeAt(static_cast<std::size_t>(index));
  return true;
}

bool PathTweenerManager::RemovePathTweenerByUID(std::int32_t uid) {
  int index = 0;
  if (!IsPathTweenerExistByUID(uid, index)) {
    Log::Error("PathTweener.UID:{0}不存在，移除指定UID的PathTweener失败！", uid);
    return false;
  }
  removeAt(static_cast<std::size_t>(index));
  return true;
}

bool PathTweenerManager::IsPathTweenerExist(const PathTweener* tweener) const { return findFromLast(tweener) >= 0; }

bool PathTweenerManager::IsPathTweenerExistByUID(std::int32_t uid, int& index) const {
  // The test comes before the decrement, so an unsigned index ends cleanly: size 3 visits 2, 1, 0.
  for (std::size_t i = mPathTweenerList_.size(); i-- > 0;) {
    if (mPathTweenerList_[i]->UID() == uid) {
      index = static_cast<int>(i);
      return true;
    }
  }
  // 0 is also a valid position, so callers must go by the returned bool.
  index = 0;
  return false;
}

int PathTweenerManager::findFromLast(const PathTweener* tweener) const {
  if (tweener == nullptr) return -1;
  for (std::size_t i = mPathTweenerList_.size(); i-- > 0;) {
    if (mPathTweenerList_[i].get() == tweener) return static_cast<int>(i);
  }
  return -1;
}

void PathTweenerManager::removeAt(std::size_t index) {
  // Taken out of the list before the pool gets it, so the list is already consistent while the
  // tweener is being recycled. Later entries move down by one.
  auto tweener = std::move(mPathTweenerList_[index]);
  mPathTweenerList_.erase(mPathTweenerList_.begin() + static_cast<std::ptrdiff_t>(index));
  ObjPool::Instance().push(std::move(tweener));
}

void PathTweenerManager::Update() {
  const double deltaTime = engine::Engine::Current().time().deltaTime();
  // Raised before the walk, so that the marks left by the previous frame no longer match.
  ++step_;
  // Callbacks may remove tweeners below the cursor; the cursor then drops to the end of the
  // shorter list, and the step mark passes over those already advanced.
  for (std::size_t cursor = mPathTweenerList_.size(); cursor > 0;) {
    // If the call at index 3 leaves a single entry, the cursor drops from 3 to 1 and index 0 is
    // next.
    cursor = std::min(cursor, mPathTweenerList_.size());
    if (cursor == 0) break;
    --cursor;
    advance(*mPathTweenerList_[cursor], deltaTime);
  }
}

void PathTweenerManager::advance(PathTweener& tweener, double deltaTime) {
  // Take five tweeners, where the one at index 3 completes and its callback removes the one at
  // index 0. The list is then old 1, 2, 4, and the cursor reaches old 4 a second time; the mark
  // keeps it from gaining the frame's time twice.
  if (tweener.advancedInStep_ == step_) return;
  tweener.advancedInStep_ = step_;
  switch (tweener.Update(deltaTime)) {
    case PathTweener::Progress::Running: return;
    // A lost target ends the tween without its callback.
    case PathTweener::Progress::TargetLost: RemovePathTweener(&tweener); return;
    case PathTweener::Progress::Completed: complete(tweener); return;
  }
}

void PathTweenerManager::complete(PathTweener& tweener) {
  // Saved now, because the callback can cause the tweener to be reset or reused.
  const std::int32_t uid = tweener.UID();
  // Moved into a local, so the function stays alive while it runs even if it stops this tween,
  // which clears the member.
  if (auto callback = tweener.TakeTweenCompleteCB()) {
    // An exception from one callback must not keep the remaining tweeners from advancing or this
    // one from being removed.
    try {
      callback();
    } catch (const std::exception& error) {
      Log::Error("{0}", error.what());
    }
  }
  // The callback may have stopped this tween itself, and the pool may have handed the object to
  // a new tween since; that one is not ended here.
  if (tweener.UID() == uid && IsPathTweenerExist(&tweener)) RemovePathTweener(&tweener);
}

}  // namespace ashen
