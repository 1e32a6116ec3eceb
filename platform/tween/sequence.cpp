// Placing tweens on a sequence's time line and showing them at the sequence's time.
#include "platform/tween/sequence.h"

#include <algorithm>
#include <utility>

#include "platform/log/engine_log.h"

namespace ashen::tween {
namespace {

// A call placed on the time line: a tween of no length whose completion runs it.
class CallbackTween final : public Tween {
 public:
  explicit CallbackTween(std::function<void()> callback) : Tween(0) { onComplete = std::move(callback); }

 private:
  void Startup() override {}
  void Render(double /*progress*/, int /*loop*/) override {}
};

}  // namespace

bool Sequence::canPlace(const Tween& tween) const {
  const bool placeable = !started() && &tween != this && !tween.started_ && !tween.killed_ && !tween.nested_;
  if (!placeable) {
    log::EngineLog::Write(log::LogKind::Warning,
                          "tween not placed in the sequence: the sequence or the tween has started, or the tween is "
                          "killed or already placed");
  }
  return placeable;
}

Sequence& Sequence::Append(Tween& tween) { return Insert(Duration(), tween); }

Sequence& Sequence::Join(Tween& tween) { return Insert(lastPlacedAt_, tween); }

Sequence& Sequence::Insert(double seconds, Tween& tween) {
  if (!canPlace(tween)) return *this;
  if (tween.loops_ == kInfiniteLoops) tween.loops_ = 1;
  lastPlacedAt_ = std::max(0.0, seconds);
  const double at = lastPlacedAt_ + tween.delay_;
  tween.delay_ = 0;
  tween.nested_ = true;
  SetDuration(std::max(Duration(), at + tween.FullDuration()));
  // Kept in the order of their places, first placed first among equal places.
  const auto after = std::upper_bound(placed_.begin(), placed_.end(), at,
                                      [](double place, const Placed& placed) { return place < placed.at; });
  placed_.insert(after, Placed{at, tween.shared_from_this()});
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  if (!started()) SetDuration(Duration() + std::max(0.0, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(Duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(double seconds, std::function<void()> callback) {
  auto call = std::make_shared<CallbackTween>(std::move(callback));
  return Insert(seconds, *call);
}

// Going forward, tweens are shown in the order of their places, so that one that starts where
// another ends reads that one's end value; going back, in the reverse order, so that the earliest
// has the last word. A new loop that starts over first rewinds everything, so its calls run again.
void Sequence::Render(double progress, int loop) {
  const bool startsOver = loop != renderedLoop_ && loopType() != LoopType::Yoyo;
  renderedLoop_ = loop;
  if (startsOver) showAt(-1);
  showAt(progress * Duration());
}

void Sequence::showAt(double now) {
  const bool backwards = now < renderedAt_;
  renderedAt_ = now;
  auto show = [now](Placed& placed) { placed.tween->PlaceInSequence(now - placed.at); };
  if (backwards) {
    std::for_each(placed_.rbegin(), placed_.rend(), show);
  } else {
    std::for_each(placed_.begin(), placed_.end(), show);
  }
}

void Sequence::OnKilled() {
  for (Placed& placed : placed_) placed.tween->finishKill();
}

}  // namespace ashen::tween
