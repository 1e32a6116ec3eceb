// TimelineBehaviour: a named set of directors on one scene object, played, paused, stopped and
// fast-forwarded by name from Lua, with a callback when one that it started has finished.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"
#include "platform/timeline/playable_director.h"
#include "timeline/serializable_dictionary.h"

namespace ashen {

class TimelineBehaviour : public engine::Component {
 public:
  timeline::PlayableDirector* GetPlayableDirector(std::string_view name) const;
  bool IsContainPlayableDirector(std::string_view name) const;
  timeline::PlayableDirector* Play(const std::string& actionName);
  // Restarts a playing director; luaFunc runs once the director has finished.
  timeline::PlayableDirector* PlayAndEndCall(const std::string& actionName, std::function<void()> luaFunc);
  timeline::PlayableDirector* Pause(const std::string& actionName);
  timeline::PlayableDirector* Resume(const std::string& actionName);
  void Stop(const std::string& actionName);
  void StopAll();
  timeline::PlayableDirector* GetPlayingDirector(const std::string& playableName);
  // Jumps a playing director to its end and shows it there; null when none of that name plays.
  timeline::PlayableDirector* PlayToEnd(const std::string& actionName);
  // Stores every director on _timelinesObject or below it that is not yet stored, by its object's name.
  void AddPlayableDirector();
  void AddPlayableDirector(timeline::PlayableDirector* item);

  TransformDictionary& transformDictionary() { return _transformDictionary; }
  std::map<std::string, engine::Transform*> TransformDictionaryItems() const { return _transformDictionary.Snapshot(); }
  std::map<std::string, timeline::PlayableDirector*> PlayableDictionaryItems() const {
    return _playableDictionary.Snapshot();
  }
  void SetPlayableDictionaryItems(const std::map<std::string, timeline::PlayableDirector*>& items) {
    _playableDictionary.Assign(items);
  }
  void SetTimelinesObject(engine::GameObject* object);
  // The objects of the directors started here and not yet finished, live ones only.
  std::vector<engine::GameObject*> PlayingList();

 private:
  // The director under the name, unless it is missing or its object is inactive.
  timeline::PlayableDirector* activeLookup(std::string_view name) const;
  void dropDestroyed();
  // The first listed object whose name begins with prefix, as its place in the list.
  std::vector<std::weak_ptr<engine::GameObject>>::iterator firstListedStartingWith(std::string_view prefix);
  void unlist(const engine::GameObject& object);

  TransformDictionary _transformDictionary;
  PlayableDictionary _playableDictionary;
  std::vector<std::weak_ptr<engine::GameObject>> _PlayingList;
  std::weak_ptr<engine::GameObject> _timelinesObject;
};

const lua::ClassInfo& LuaClassOf(const TimelineBehaviour*);

}  // namespace ashen
