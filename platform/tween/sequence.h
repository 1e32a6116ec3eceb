// Sequence: tweens placed on one time line and run as one tween, with its own delay, loops,
// ease and callbacks. A tween placed in a sequence belongs to it: the manager no longer runs it,
// and Kill or Complete on it is ignored. Each placed tween reads its start value when the
// sequence first reaches it, so tweens of one value appended one after the other chain.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace ashen::tween {

class Sequence final : public Tween {
 public:
  // Linear by default: an ease on a sequence bends the time of everything in it.
  Sequence() : Tween(0, false) { SetEase(Ease::Linear); }

  // Each placement takes a tween that has not started and sits in no sequence, before this
  // sequence starts; anything else is refused with a warning. A placed tween's delay moves its
  // place back; infinite loops are run once.
  // After everything placed so far.
  Sequence& Append(Tween& tween);
  // At the same time as the tween placed last.
  Sequence& Join(Tween& tween);
  // At `seconds` from the start of the sequence.
  Sequence& Insert(double seconds, Tween& tween);
  // Lengthens the sequence by `seconds` of nothing.
  Sequence& AppendInterval(double seconds);
  // A call at the end of what is placed so far, or at `seconds`. It runs whenever the sequence
  // passes it going forward: again on each loop, but not on the way back of a yoyo loop.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double seconds, std::function<void()> callback);

 private:
  struct Placed {
    double at;
    std::shared_ptr<Tween> tween;
  };

  void Startup() override {}
  void Render(double progress, int loop) override;
  void OnKilled() override;
  // Shows every placed tween at `now` seconds of the sequence's loop.
  void showAt(double now);
  bool canPlace(const Tween& tween) const;

  std::vector<Placed> placed_;
  double lastPlacedAt_ = 0;
  double renderedAt_ = 0;
  int renderedLoop_ = 0;
};

}  // namespace ashen::tween
