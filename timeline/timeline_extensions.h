// TimelineExtensions: queries and bindings on a director through its timeline's outputs (each a
// stream name and a source track).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"
#include "platform/timeline/clip_kinds.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

class TimelineExtensions {
 public:
  // Binds value to the source track of every output named key.
  static void SetGenericBinding(timeline::PlayableDirector* director, const std::string& key, engine::GameObject* value);
  // The object bound to the first output named key, or null.
  static engine::GameObject* GetGenericBinding(timeline::PlayableDirector* director, const std::string& key);
  // The first output track named name, or null.
  static const timeline::TimelineTrack* GetTrack(const timeline::PlayableDirector* director, std::string_view name);
  // The first clip asset named name, walking the output tracks and their clips in order.
  static std::shared_ptr<timeline::ClipAsset> GetPlayableAsset(const timeline::PlayableDirector* director,
                                                               std::string_view name);
  // The first clip asset of type T, in the same order.
  template <typename T>
  static std::shared_ptr<T> GetPlayableAsset(const timeline::PlayableDirector* director) {
    std::shared_ptr<T> found;
    forEachOutputClip(director, [&found](const std::shared_ptr<timeline::ClipAsset>& asset) {
      found = std::dynamic_pointer_cast<T>(asset);
      return found != nullptr;
    });
    return found;
  }
  static bool IsPlaying(const timeline::PlayableDirector* director);
  static bool IsDone(const timeline::PlayableDirector* director);
  // The end watch of director and luaCall, on the application's main component.
  static void WaitDone(timeline::PlayableDirector* director, std::function<void()> luaCall);

  // The track index of the first output named streamName whose source is a track.
  static std::optional<std::size_t> SourceTrackIndexOf(const timeline::TimelineAsset& asset, std::string_view streamName);

 private:
  // Calls visit with each clip asset of the output tracks in order until it answers true.
  static void forEachOutputClip(const timeline::PlayableDirector* director,
                                const std::function<bool(const std::shared_ptr<timeline::ClipAsset>&)>& visit);
};

const lua::ClassInfo& LuaClassOf(const TimelineExtensions*);

}  // namespace ashen
