/*
 * Places one object on a path according to elapsed time. An Init call ends the previous use (path
 * and Lua handles), takes a new UID and stores the settings; Update then adds time, progress()
 * turns it into a ratio from 0 to 1, and the path gives the point for that ratio. Update only
 * reports how the tween stands: removing it and running its callback are left to the caller.
 */
#include "path/path_tweener.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "path/custom_path_utilities.h"
#include "resource/obj_pool.h"

namespace ashen {
namespace {

// The result lies between 0 and kMaxDuration, and infinity also ends at the maximum.
float ClampDuration(float duration) {
  if (!(duration > 0.0f)) return 0.0f;  // also a NaN
  return duration < PathTweener::kMaxDuration ? duration : PathTweener::kMaxDuration;
}

glm::quat WorldRotationOf(const engine::Transform& transform) {
  const glm::mat3 m(transform.localToWorldMatrix());
  // The columns carry the object's scale as their length, and quat_cast expects a pure rotation,
  // so (0, 0, 2) first becomes (0, 0, 1).
  return glm::quat_cast(glm::mat3(glm::normalize(m[0]), glm::normalize(m[1]), glm::normalize(m[2])));
}

// Turns the object so that its forward axis (+z) points along `direction`; a standstill keeps
// the heading it had, since no direction can be read from it.
void FaceAlong(engine::Transform& transform, const glm::vec3& direction) {
  // Compared with a squared length, so it stands for a move of about 1e-6 units.
  constexpr float kMinMove = 1e-12f;
  if (glm::dot(direction, direction) <= kMinMove) return;
  const glm::vec3 forward = glm::normalize(direction);
  // Within about 2.6 degrees of vertical, the y axis is nearly parallel to forward and no longer
  // fixes a sideways axis, so z serves as up.
  const glm::vec3 up = std::abs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::quat world = glm::quatLookAtLH(forward, up);
  const engine::Transform* parent = transform.parent();
  // World rotation is parent times local, hence the inverse of the parent's on the left.
  transform.localRotation = parent == nullptr ? world : glm::inverse(WorldRotationOf(*parent)) * world;
}

}  // namespace

void PathTweener::InitPathTweener(engine::Transform* target, std::shared_ptr<CustomPath> path, float duration,
                                  bool isLoop, bool updateForward, std::function<void()> tweenCompleteCB) {
  // Comes before path_ is overwritten, or the old path would miss the pool. If the caller passes
  // this tweener's own path, the argument is a second holder and the path is not recycled.
  releasePath();
  luaLifetime_.reset();
  uid_ = CustomPathUtilities::TakeTweenerUID();
  // A null target gives an empty reference, and Update then reports TargetLost.
  target_ = target == nullptr ? std::weak_ptr<engine::GameObject>() : target->gameObject().weak_from_this();
  path_ = std::move(path);
  duration_ = ClampDuration(duration);
  isLoop_ = isLoop;
  updateForward_ = updateForward;
  mTweenCompleteCB_ = std::move(tweenCompleteCB);
  mTimePassed_ = 0.0;
  isPause_ = false;
}

void PathTweener::InitPointsPathTweener(engine::Transform* target, const std::vector<glm::vec3>& points,
                                        float duration, bool isLoop, bool updateForward,
                                        std::function<void()> tweenCompleteCB, ashen::PathwayType pathwayType) {
  auto path = ObjPool::Instance().pop<CustomPath>();
  path->InitByPoints(points, pathwayType, CustomPath::kDefaultSegment);
  InitPathTweener(target, std::move(path), duration, isLoop, updateForward, std::move(tweenCompleteCB));
}

float PathTweener::progress() const {
  // Tested first, as it guards the division: a zero duration is at the end at once, looping or
  // not.
  if (duration_ == 0.0f) return 1.0f;
  const double passes = mTimePassed_ / static_cast<double>(duration_);
  // With a duration of 3 s, 7.5 s is 2.5 passes, so a loop stands at 0.5 and a single run at 1.
  if (isLoop_) return static_cast<float>(passes - std::floor(passes));
  return passes < 1.0 ? static_cast<float>(passes) : 1.0f;
}

PathTweener::Progress PathTweener::Update(double deltaTime) {
  const auto object = target_.lock();
  if (object == nullptr || object->isDestroyed() || path_ == nullptr) return Progress::TargetLost;
  if (isPause_) return Progress::Running;
  mTimePassed_ += deltaTime;
  const float p = progress();
  engine::Transform& transform = object->transform();
  // Read before the object is moved, since the facing comes from the step actually made.
  const glm::vec3 before = transform.position();
  const glm::vec3 after = path_->GetPointAt(p);
  transform.SetPosition(after);
  if (updateForward_) FaceAlong(transform, after - before);
  // The loop test is needed because a loop can also reach 1: with a zero duration, or when the
  // fraction rounds up as a float.
  return p >= 1.0f && !isLoop_ ? Progress::Completed : Progress::Running;
}

engine::Transform* PathTweener::Target() const {
  const auto object = target_.lock();
  return object == nullptr || object->isDestroyed() ? nullptr : &object->transform();
}

std::weak_ptr<const PathTweener> PathTweener::weak_from_this() const {
  // The shared pointer owns only a dummy char and merely points at this object, so it never
  // deletes the tweener. Resetting it expires the handles of this use.
  if (luaLifetime_ == nullptr) luaLifetime_ = std::shared_ptr<const PathTweener>(std::make_shared<char>(), this);
  return luaLifetime_;
}

void PathTweener::releasePath() {
  // A path that a script (or other code) still holds is left to it rather than handed out again.
  if (path_ != nullptr && path_.use_count() == 1) ObjPool::Instance().push(std::move(path_));
  path_.reset();
}

void PathTweener::reset() {
  releasePath();
  luaLifetime_.reset();
  uid_ = 0;
  target_.reset();
  // Also frees whatever the callback had captured.
  mTweenCompleteCB_ = nullptr;
  duration_ = 0.0f;
  isLoop_ = false;
  updateForward_ = false;
  isPause_ = false;
  mTimePassed_ = 0.0;
  advancedInStep_ = 0;
}

}  // namespace ashen
