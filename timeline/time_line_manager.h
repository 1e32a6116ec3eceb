// TimeLineManager: steps a tutorial timeline from pause mark to pause mark. Playing with a step's
// id jumps to that step's mark on the "Pauce" track; the next mark pauses the timeline at its own
// start and may raise the finish event. The pause clips ask it whether to stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/mono_singleton.h"
#include "platform/lua/class_info.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

class TimeLineManager : public MonoSingleton<TimeLineManager> {
 public:
  // The stream name of the pause-mark track in the authored tutorials.
  static constexpr std::string_view kPauseTrackName = "Pauce";
  // The stream name the virtual-camera package gives its track in the authored timelines.
  static constexpr std::string_view kCameraTrackName = "Virtual Camera Track";

  void PlayTimeLine(timeline::PlayableDirector* director, std::int32_t Id);
  // Whether a pause mark with this id stops the timeline.
  bool PauseTimeLine(std::int32_t id);
  // Binds target to the first output named after the virtual-camera track, and to no other.
  void SetFirstTruckBinding(timeline::PlayableDirector* director, engine::GameObject* target);
  void FinishEvent();
  void ClearFinishEvent();
  void Clear();

  // onFinished: subscribers are told apart by a key (the Lua side uses the function's identity).
  // Safe against changes from other threads: the list is replaced by compare-and-swap.
  void SubscribeFinished(const void* key, std::function<void()> call);
  void UnsubscribeFinished(const void* key);
  bool HasFinishedSubscribers() const;

  std::int32_t curId() const { return curId_; }
  std::int32_t curPauseId() const { return curPauseId_; }
  double markTime() const { return markTime_; }
  void SetMarkTime(double time) { markTime_ = time; }
  bool skipMarkBack() const { return skipMarkBack_; }
  void SetSkipMarkBack(bool skip) { skipMarkBack_ = skip; }
  double skipTime() const { return skipTime_; }
  void SetSkipTime(double time) { skipTime_ = time; }
  const std::map<std::int32_t, double>& TimelineId() const { return timelineId_; }
  const std::vector<std::int32_t>& pausedIds() const { return pausedIds_; }

 private:
  struct Subscriber {
    const void* key;
    std::function<void()> call;
  };
  using SubscriberList = std::vector<Subscriber>;

  // Fills TimelineId from the director's "Pauce" track; false when it has none.
  bool collectPauseMarks(const timeline::PlayableDirector& director);
  template <typename Change>
  void changeSubscribers(Change change);

  std::int32_t curId_ = 0;
  std::int32_t curPauseId_ = 0;
  double markTime_ = 0;
  bool skipMarkBack_ = false;
  double skipTime_ = 0;
  std::map<std::int32_t, double> timelineId_;
  std::vector<std::int32_t> pausedIds_;
  std::atomic<std::shared_ptr<const SubscriberList>> onFinished_{std::make_shared<const SubscriberList>()};
};

const lua::ClassInfo& LuaClassOf(const TimeLineManager*);

}  // namespace ashen
