/*
 * Plays and controls directors by name and tracks those it has started. Names resolve through a
 * dictionary filled from a scene hierarchy or one director at a time. Starting one lists its
 * object weakly and launches an end watch, which takes the object off the list when it reports the
 * end. Lookups in that list match by name prefix and must follow dropDestroyed, since they
 * dereference the weak entries without checking them.
 */
#include "timeline/timeline_behaviour.h"

#include <algorithm>

#include "timeline/end_watch.h"

namespace ashen {
namespace {

bool isGone(const std::weak_ptr<engine::GameObject>& object) {
  const auto live = object.lock();
  // A destroyed object can still be held by a shared pointer somewhere, so an expired weak pointer
  // is not the only sign.
  return !live || live->isDestroyed();
}

// Depth first: an object's own directors come before those of its children.
void collectDirectors(engine::GameObject& object, std::vector<timeline::PlayableDirector*>& found) {
  for (const auto& component : object.components()) {
    if (auto* director = dynamic_cast<timeline::PlayableDirector*>(component.get()); director && !director->isDestroyed()) {
      found.push_back(director);
    }
  }
  for (const auto& child : object.children()) collectDirectors(*child, found);
}

}  // namespace

timeline::PlayableDirector* TimelineBehaviour::GetPlayableDirector(std::string_view name) const {
  return _playableDictionary.Find(name);
}

bool TimelineBehaviour::IsContainPlayableDirector(std::string_view name) const {
  return _playableDictionary.ContainsKey(name);
}

timeline::PlayableDirector* TimelineBehaviour::activeLookup(std::string_view name) const {
  timeline::PlayableDirector* director = _playableDictionary.Find(name);
  // An inactive object counts as missing, so Play, Pause and Resume return null for it and leave
  // its director alone.
  return director != nullptr && director->gameObject().activeInHierarchy() ? director : nullptr;
}

timeline::PlayableDirector* TimelineBehaviour::Play(const std::string& actionName) {
  return PlayAndEndCall(actionName, nullptr);
}

timeline::PlayableDirector* TimelineBehaviour::PlayAndEndCall(const std::string& actionName,
                                                              std::function<void()> luaFunc) {
  timeline::PlayableDirector* director = activeLookup(actionName);
  if (director == nullptr) return nullptr;
  // A running director is stopped first so that Play begins a new run.
  if (director->IsGraphPlaying()) director->Stop();
  director->Play();
  engine::GameObject& object = director->gameObject();
  // Removing the object's earlier entry keeps it listed once and moves it to the end, so the list
  // follows the order of the latest starts. Dead entries go in the same pass.
  std::erase_if(_PlayingList, [&object](const auto& listed) { return isGone(listed) || listed.lock().get() == &object; });
  _PlayingList.push_back(object.weak_from_this());
  // The watch gets weak references to the director and to this behaviour, so a pending watch keeps
  // neither alive. If the behaviour has gone by the end, the unlisting is skipped.
  StartCoroutine(EndWatch(director->weak<timeline::PlayableDirector>(), std::move(luaFunc),
                          [self = weak<TimelineBehaviour>()](engine::GameObject& finished) {
                            if (auto owner = self.lock(); owner && !owner->isDestroyed()) owner->unlist(finished);
                          }));
  return director;
}

timeline::PlayableDirector* TimelineBehaviour::Pause(const std::string& actionName) {
  timeline::PlayableDirector* director = activeLookup(actionName);
  // A director that is not playing is left as it is but still returned; null means only that the
  // lookup failed.
  if (director != nullptr && director->IsGraphPlaying()) director->Pause();
  return director;
}

timeline::PlayableDirector* TimelineBehaviour::Resume(const std::string& actionName) {
  timeline::PlayableDirector* director = activeLookup(actionName);
  if (director != nullptr) director->Resume();
  return director;
}

void TimelineBehaviour::dropDestroyed() { std::erase_if(_PlayingList, isGone); }

std::vector<std::weak_ptr<engine::GameObject>>::iterator TimelineBehaviour::firstListedStartingWith(
    std::string_view prefix) {
  // With "Intro" and "Intro2" both listed, the prefix "Intro" matches either, and the one started
  // earlier is returned.
  return std::find_if(_PlayingList.begin(), _PlayingList.end(),
                      [prefix](const auto& listed) { return listed.lock()->name().starts_with(prefix); });
}

void TimelineBehaviour::unlist(const engine::GameObject& object) {
  std::erase_if(_PlayingList, [&object](const auto& listed) { return listed.lock().get() == &object; });
}

void TimelineBehaviour::Stop(const std::string& actionName) {
  dropDestroyed();
  // This lookup ignores the active state, so a director whose object was switched off can still be
  // stopped.
  timeline::PlayableDirector* director = _playableDictionary.Find(actionName);
  if (director == nullptr) return;
  const auto listed = firstListedStartingWith(director->gameObject().name());
  if (listed == _PlayingList.end()) return;
  if (auto* playing = listed->lock()->GetComponent<timeline::PlayableDirector>()) playing->Stop();
  _PlayingList.erase(listed);
}

void TimelineBehaviour::StopAll() {
  dropDestroyed();
  // The list is moved out before the first Stop, so changes to _PlayingList during the stops do
  // not touch the vector being walked.
  const auto listed = std::move(_PlayingList);
  _PlayingList.clear();
  for (const auto& object : listed) {
    if (auto* director = object.lock()->GetComponent<timeline::PlayableDirector>()) director->Stop();
  }
}

timeline::PlayableDirector* TimelineBehaviour::GetPlayingDirector(const std::string& playableName) {
  dropDestroyed();
  const auto listed = firstListedStartingWith(playableName);
  if (listed != _PlayingList.end()) {
    if (auto* director = listed->lock()->GetComponent<timeline::PlayableDirector>()) return director;
  }
  // With no listed match the stored director is returned, so the result is not necessarily
  // playing.
  return _playableDictionary.Find(playableName);
}

timeline::PlayableDirector* TimelineBehaviour::PlayToEnd(const std::string& actionName) {
  dropDestroyed();
  const auto listed = firstListedStartingWith(actionName);
  if (listed == _PlayingList.end()) return nullptr;
  auto* director = listed->lock()->GetComponent<timeline::PlayableDirector>();
  if (director == nullptr) return nullptr;
  // In manual mode the clock no longer advances the director. The time is set to the duration
  // before Evaluate, which then shows the final state; with a 4 s timeline, that is the state at
  // 4.0.
  director->SetTimeUpdateMode(timeline::DirectorUpdateMode::Manual);
  director->SetTime(director->duration());
  director->Evaluate();
  return director;
}

void TimelineBehaviour::AddPlayableDirector() {
  const auto root = _timelinesObject.lock();
  if (!root || root->isDestroyed()) return;
  std::vector<timeline::PlayableDirector*> found;
  collectDirectors(*root, found);
  for (auto* director : found) {
    // Directors already stored are skipped, so the collection can be repeated after new children
    // appear.
    if (!_playableDictionary.ContainsValue(director)) _playableDictionary.Add(director->gameObject().name(), director);
  }
}

void TimelineBehaviour::AddPlayableDirector(timeline::PlayableDirector* item) {
  if (item != nullptr) _playableDictionary.Add(item->gameObject().name(), item);
}

void TimelineBehaviour::SetTimelinesObject(engine::GameObject* object) {
  // Null clears the root, after which the collecting AddPlayableDirector returns without adding
  // anything.
  _timelinesObject = object != nullptr ? object->weak_from_this() : std::weak_ptr<engine::GameObject>();
}

std::vector<engine::GameObject*> TimelineBehaviour::PlayingList() {
  dropDestroyed();
  std::vector<engine::GameObject*> live;
  // The pointers do not own their objects, so callers should not keep them beyond the objects'
  // lifetime.
  for (const auto& object : _PlayingList) live.push_back(object.lock().get());
  return live;
}

}  // namespace ashen
