// SerializableDictionary: a string-keyed dictionary the scene editor can store. Before it is saved
// it is written out as two parallel arrays; after loading it is rebuilt from them when both have
// the same length (otherwise it stays empty), and the arrays are dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

// Values are weak references to scene objects' parts: a destroyed one reads as absent.
template <typename T>
class SerializableDictionary {
 public:
  // The editor's two arrays, present only around a save or a load.
  std::vector<std::string> keys;
  std::vector<std::weak_ptr<T>> values;

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [key, value] : items_) {
      keys.push_back(key);
      values.push_back(value);
    }
  }
  void OnAfterDeserialize() {
    items_.clear();
    if (keys.size() == values.size()) {
      for (std::size_t i = 0; i < keys.size(); ++i) items_.insert_or_assign(keys[i], values[i]);
    }
    keys.clear();
    values.clear();
  }

  // The live value under the name, or null.
  T* Find(std::string_view name) const {
    const auto found = items_.find(std::string(name));
    return found == items_.end() ? nullptr : liveOf(found->second);
  }
  bool ContainsKey(std::string_view name) const { return items_.contains(std::string(name)); }
  void Set(std::string name, T* value) { items_.insert_or_assign(std::move(name), weakOf(value)); }
  // False (and nothing stored) when the name is taken.
  bool Add(std::string name, T* value) { return items_.try_emplace(std::move(name), weakOf(value)).second; }
  bool ContainsValue(const T* value) const {
    for (const auto& [key, stored] : items_) {
      if (liveOf(stored) == value) return true;
    }
    return false;
  }
  // The live values by name.
  std::map<std::string, T*> Snapshot() const {
    std::map<std::string, T*> live;
    for (const auto& [key, stored] : items_) {
      if (T* value = liveOf(stored)) live.emplace(key, value);
    }
    return live;
  }
  void Assign(const std::map<std::string, T*>& items) {
    items_.clear();
    for (const auto& [key, value] : items) items_.emplace(key, weakOf(value));
  }

 private:
  static T* liveOf(const std::weak_ptr<T>& stored) {
    T* value = stored.lock().get();
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      if (value != nullptr && value->isDestroyed()) return nullptr;
    }
    return value;
  }
  static std::weak_ptr<T> weakOf(T* value) {
    if (value == nullptr) return {};
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      return value->template weak<T>();
    } else {
      return std::const_pointer_cast<T>(value->weak_from_this().lock());
    }
  }

  std::map<std::string, std::weak_ptr<T>> items_;
};

// Named anchor points for Lua.
using TransformDictionary = SerializableDictionary<engine::Transform>;
// Named directors.
using PlayableDictionary = SerializableDictionary<timeline::PlayableDirector>;

}  // namespace ashen
