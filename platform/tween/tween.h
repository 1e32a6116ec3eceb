// Tween: a change over time, driven by the tween manager once per frame (or by the sequence it
// sits in). The base holds what tweeners and sequences share: delay, ease, loops, time mode,
// target, pause, callbacks, completion and kill. Tweens are owned by the manager; callers keep
// a std::weak_ptr (weak_from_this) beyond the call that made the tween, and Lua gets one too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/lua/class_info.h"
#include "platform/tween/ease.h"

namespace ashen::tween {

enum class LoopType : std::uint8_t {
  Restart,      // every loop runs from the start value to the end value
  Yoyo,         // every second loop runs back from the end to the start
  Incremental,  // every loop continues from where the last ended, by the same change
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  static constexpr int kInfiniteLoops = -1;

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // Callbacks, each run guarded: one that throws is logged and the tween goes on. onUpdate
  // follows every change of the tween's value, onComplete its reaching the end, onKill its end
  // for any reason (completion, Kill, its target destroyed, KillAll).
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // Settings take effect only before the tween starts (after its delay); later they are ignored.
  Tween& SetDelay(double seconds);
  // Out-quad unless set (linear for sequences).
  Tween& SetEase(Ease ease);
  // `loops` >= 1, or kInfiniteLoops. A tween with infinite loops never completes by itself.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is taken as a change from the start value.
  Tween& SetRelative(bool relative = true);
  // Advanced by real frame time, so it runs on while the game's time scale is 0.
  Tween& SetUpdate(bool timeScaleIndependent);
  // The tween belongs to `target` and is killed (not completed) once the target is destroyed:
  // its setter never runs on a destroyed target. KillTweensOf finds it by the target's address.
  Tween& SetTarget(std::weak_ptr<const void> target);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Jumps to the end, runs onComplete, then kills. A tween with infinite loops ends its current
  // loop. A tween inside a sequence is run by its sequence: Complete and Kill ignore it.
  void Complete();
  // Stops the tween where it is (or at its end, with `complete`) and runs onKill once.
  void Kill(bool complete = false);

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_; }
  bool IsComplete() const { return complete_; }
  bool isNested() const { return nested_; }
  const void* target() const { return targetAddress_; }
  // Seconds run since the delay ended.
  double Elapsed() const { return position_; }
  double Duration() const { return duration_; }
  double Delay() const { return delay_; }
  // All loops; infinite with infinite loops.
  double FullDuration() const;
  int CompletedLoops() const;

 protected:
  // `increments`: whether incremental loops can add up (a sequence's cannot: they run as
  // restarting loops).
  explicit Tween(double duration, bool increments = true);

  // Called once, when the tween first plays: tweeners read their start value here.
  virtual void Startup() = 0;
  // Shows the tween `progress` of the way into its change in loop `loop` (from 0), the ease
  // already applied: 0 is the start value, 1 the end value, and incremental loops go on beyond 1.
  virtual void Render(double progress, int loop) = 0;
  virtual void OnKilled() {}

  bool relative() const { return relative_; }
  LoopType loopType() const { return loopType_; }
  bool started() const { return started_; }
  void SetDuration(double seconds) { duration_ = seconds; }

 private:
  friend class TweenManager;
  friend class Sequence;

  // Moves the tween on by `seconds` of its clock (real or game time, as SetUpdate chose).
  void Advance(double seconds);
  // Puts a tween at `position` seconds after its delay: renders it and runs its callbacks.
  void GoTo(double position, bool endOfLoop = false);
  // Placing a tween of a sequence at `position` on its own time line (negative before it begins).
  void PlaceInSequence(double position);
  void finishKill();
  bool targetGone() const;
  struct Place {
    int loop;
    double progress;
  };
  // The loop and eased progress at the current position; `atEnd` shows a loop boundary as the
  // end of the loop before it.
  Place placeNow(bool atEnd) const;

  double duration_;
  double delay_ = 0;
  double delayElapsed_ = 0;
  double position_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  std::weak_ptr<const void> target_;
  const void* targetAddress_ = nullptr;
  bool hasTarget_ = false;
  bool increments_;
  bool relative_ = false;
  bool timeScaleIndependent_ = false;
  bool paused_ = false;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool nested_ = false;
};

// The Lua surface of tweens (tween_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Tween*);

}  // namespace ashen::tween
