// PathTweener: moves one scene object along a CustomPath over a set duration, once or in a loop,
// optionally turning it to face where it goes. Pooled through ObjPool; PathTweenerManager owns
// the running ones and advances them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "path/custom_path.h"
#include "path/path_enums.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"
#include "resource/i_recycle.h"

namespace ashen {

class PathTweenerManager;

class PathTweener final : public IRecycle {
 public:
  // What one Update left the tween in. TargetLost: the target (or the path) is gone.
  enum class Progress { Running, Completed, TargetLost };

  // The longest pass, 2^31 seconds.
  static constexpr float kMaxDuration = 2147483648.0f;

  PathTweener() = default;

  // The tweener takes the path over: it goes back to the pool with the tweener unless someone
  // else still holds it. Each start gives the tweener a new UID.
  void InitPathTweener(engine::Transform* target, std::shared_ptr<CustomPath> path, float duration, bool isLoop,
                       bool updateForward, std::function<void()> tweenCompleteCB);
  // The same on a fresh pooled path built from the points.
  void InitPointsPathTweener(engine::Transform* target, const std::vector<glm::vec3>& points, float duration,
                             bool isLoop, bool updateForward, std::function<void()> tweenCompleteCB,
                             ashen::PathwayType pathwayType);

  // Advances the time by deltaTime seconds (unless paused) and places the target. A tween whose
  // target is gone has nothing left to move and reports TargetLost, paused or not.
  Progress Update(double deltaTime);
  // The completion callback, moved out so that it runs at most once.
  std::function<void()> TakeTweenCompleteCB() { return std::move(mTweenCompleteCB_); }

  std::int32_t UID() const { return uid_; }
  engine::Transform* Target() const;
  bool IsLoop() const { return isLoop_; }
  bool UpdateForward() const { return updateForward_; }
  const std::shared_ptr<CustomPath>& Path() const { return path_; }
  float Duration() const { return duration_; }
  bool IsPause() const { return isPause_; }
  void SetIsPause(bool pause) { isPause_ = pause; }
  double mTimePassed() const { return mTimePassed_; }

  // Lua's handles watch one use of the tweener: once it ends they read as destroyed, even when
  // the pool hands the same object out again.
  std::weak_ptr<const PathTweener> weak_from_this() const;

  void onCreate() override { reset(); }
  void onDispose() override { reset(); }

 private:
  friend class PathTweenerManager;

  void reset();
  void releasePath();
  float progress() const;

  std::int32_t uid_ = 0;
  std::weak_ptr<engine::GameObject> target_;
  bool isLoop_ = false;
  bool updateForward_ = false;
  std::shared_ptr<CustomPath> path_;
  float duration_ = 0.0f;
  bool isPause_ = false;
  std::function<void()> mTweenCompleteCB_;
  // Double, so that a loop running for days still moves smoothly.
  double mTimePassed_ = 0.0;
  // The manager's frame in which it last advanced this tweener (or added it).
  std::uint64_t advancedInStep_ = 0;
  mutable std::shared_ptr<const PathTweener> luaLifetime_;
};

// The Lua surface (path_tweener_lua.cpp).
const lua::ClassInfo& LuaClassOf(const PathTweener*);

}  // namespace ashen
