// PathTweenerManager: the one component that owns every running PathTweener and advances each
// once per frame, last added first, so that a tween ending on its own leaves the others in step.
// Scripts start and stop tweens through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "path/custom_path.h"
#include "path/path_enums.h"
#include "path/path_tweener.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen {

class PathTweenerManager : public engine::Component {
 public:
  // The manager, made (with a note in the log) when there is none.
  static PathTweenerManager* Singleton();
  // Makes the manager on a new object named "PathTweenerManager"; an error when one exists.
  static void Init();

  // A running tween of target along path, or null (and a warning) without a target or path.
  PathTweener* DoPathTween(engine::Transform* target, std::shared_ptr<CustomPath> path, float duration, bool isLoop,
                           bool updateForward, std::function<void()> tweenCompleteCB);
  PathTweener* DoPointsTween(engine::Transform* target, const std::vector<glm::vec3>& points, float duration,
                             bool isLoop, bool updateForward, std::function<void()> tweenCompleteCB,
                             ashen::PathwayType pathwayType);

  bool AddPathTweener(const std::shared_ptr<PathTweener>& tweener);
  // Removes the tweener and gives it back to the pool; no completion callback runs.
  bool RemovePathTweener(const PathTweener* tweener);
  bool RemovePathTweenerByUID(std::int32_t uid);
  bool IsPathTweenerExist(const PathTweener* tweener) const;
  // Whether a tweener has this UID, and its place in the list (0 when none has).
  bool IsPathTweenerExistByUID(std::int32_t uid, int& index) const;

  const std::vector<std::shared_ptr<PathTweener>>& mPathTweenerList() const { return mPathTweenerList_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static PathTweenerManager* current();
  // The place of the tweener in the list, searched from the last; -1 when it is not there.
  int findFromLast(const PathTweener* tweener) const;
  void removeAt(std::size_t index);
  void advance(PathTweener& tweener, double deltaTime);
  void complete(PathTweener& tweener);

  static inline std::weak_ptr<PathTweenerManager> mSingleton;
  std::vector<std::shared_ptr<PathTweener>> mPathTweenerList_;
  // Counts this manager's frames; a tweener already advanced (or added) in the current one is
  // passed over when the list shifts under the walk.
  std::uint64_t step_ = 0;
};

// The Lua surface (path_tweener_manager_lua.cpp).
const lua::ClassInfo& LuaClassOf(const PathTweenerManager*);

}  // namespace ashen
