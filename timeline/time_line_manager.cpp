/*
 * Moves a director to the mark of a requested step and decides which marks may stop it.
 * PlayTimeLine looks the id up in a map of mark times, rebuilding the map from the asset on a
 * miss, then records the id and plays. Pause clips later ask PauseTimeLine, which compares their
 * id with that record. Finish subscribers live in an immutable list behind an atomic pointer, and
 * raising the event empties it.
 */
#include "timeline/time_line_manager.h"

#include <algorithm>

#include "base/log.h"
#include "platform/timeline/clip_kinds.h"
#include "timeline/pauce_clip.h"
#include "timeline/timeline_extensions.h"

namespace ashen {

void TimeLineManager::PlayTimeLine(timeline::PlayableDirector* director, std::int32_t Id) {
  if (director == nullptr) return;
  // No jump here: a non-positive or repeated id plays on from the director's present time and adds
  // nothing to pausedIds_.
  if (Id <= 0 || Id == curId_) {
    skipTime_ = 0;
    director->Play();
    return;
  }
  if (const auto known = timelineId_.find(Id); known != timelineId_.end()) {
    skipTime_ = known->second;
  } else {
    if (!collectPauseMarks(*director)) return;
    const auto found = timelineId_.find(Id);
    if (found == timelineId_.end()) {
      const auto& asset = director->playableAsset();
      Log::Warning("Timeline {0} has no clip with ID {1}", asset ? asset->name() : std::string(), Id);
      return;
    }
    skipTime_ = found->second;
  }
  // The id must be stored before the mark under the playhead asks to pause. Step 2 starts at 3.0,
  // on its own mark, and gets past it because PauseTimeLine sees the same id.
  curId_ = Id;
  pausedIds_.push_back(Id);
  director->SetTime(skipTime_);
  director->Play();
}

bool TimeLineManager::collectPauseMarks(const timeline::PlayableDirector& director) {
  timelineId_.clear();
  const auto& asset = director.playableAsset();
  if (!asset) return false;
  const auto track = TimelineExtensions::SourceTrackIndexOf(*asset, kPauseTrackName);
  if (!track) return false;
  const auto& clips = asset->tracks()[*track].clips;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    const auto pause = std::dynamic_pointer_cast<PauceClip>(timeline::ClipKinds::Current().AssetOf(*asset, *track, c));
    // Marks with id 0 can still pause, but they are no jump targets.
    if (!pause || pause->Id == 0) continue;
    if (!timelineId_.emplace(pause->Id, clips[c].start).second) {
      Log::Error("Timeline {0}: pause ID {1} is used by more than one clip; the first is kept", asset->name(), pause->Id);
    }
  }
  return true;
}

bool TimeLineManager::PauseTimeLine(std::int32_t id) {
  if (id > 0 && (id == curId_ || id == curPauseId_)) return false;
  curPauseId_ = id;
  return true;
}

void TimeLineManager::SetFirstTruckBinding(timeline::PlayableDirector* director, engine::GameObject* target) {
  if (director == nullptr || target == nullptr || !director->playableAsset()) return;
  for (const auto& output : director->playableAsset()->outputs()) {
    if (output.streamName != kCameraTrackName) continue;
    // A negative source track binds nothing, yet the search ends at this output all the same.
    if (output.sourceTrack >= 0) director->SetGenericBinding(static_cast<std::size_t>(output.sourceTrack), target);
    return;
  }
}

void TimeLineManager::FinishEvent() {
  // The loop walks a snapshot, so a subscriber that changes the list during its call does not
  // disturb the iteration.
  const auto subscribers = onFinished_.load();
  if (subscribers->empty()) return;
  for (const auto& subscriber : *subscribers) {
    if (subscriber.call) subscriber.call();
  }
  ClearFinishEvent();
}

void TimeLineManager::ClearFinishEvent() { onFinished_.store(std::make_shared<const SubscriberList>()); }

void TimeLineManager::Clear() {
  curId_ = 0;
  markTime_ = 0;
  skipMarkBack_ = false;
  skipTime_ = 0;
  timelineId_.clear();
  pausedIds_.clear();
  ClearFinishEvent();
}

template <typename Change>
void TimeLineManager::changeSubscribers(Change change) {
  auto current = onFinished_.load();
  std::shared_ptr<const SubscriberList> next;
  // A failed exchange reloads current, and the change is applied again to a fresh copy. It may
  // therefore run several times and must not use up what it captured.
  do {
    auto changed = std::make_shared<SubscriberList>(*current);
    change(*changed);
    next = std::move(changed);
  } while (!onFinished_.compare_exchange_weak(current, next));
}

void TimeLineManager::SubscribeFinished(const void* key, std::function<void()> call) {
  // The call is copied, not moved, so that a retry still has it.
  changeSubscribers([&](SubscriberList& list) { list.push_back({key, call}); });
}

void TimeLineManager::UnsubscribeFinished(const void* key) {
  changeSubscribers([key](SubscriberList& list) {
    // One entry goes per call; a key subscribed twice has to be removed twice.
    const auto found = std::find_if(list.begin(), list.end(), [key](const Subscriber& s) { return s.key == key; });
    if (found != list.end()) list.erase(found);
  });
}

bool TimeLineManager::HasFinishedSubscribers() const { return !onFinished_.load()->empty(); }

}  // namespace ashen
