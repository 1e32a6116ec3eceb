// LoaderMap: an ordered map for the loader framework's tables (running loaders, open request
// numbers, a load's bundles) that keeps the nodes it erases and reuses them, key and value
// storage included, for the next insertion. A table that has grown to its working size
// therefore serves a steady flow of requests without touching the heap. Erased values are
// dropped at once, so a kept node holds no loader, bundle or callback alive. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ashen {

template <typename Key, typename Value>
class LoaderMap {
 public:
  using Map = std::map<Key, Value, std::less<>>;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }

  template <typename K>
  iterator find(const K& key) {
    return map_.find(key);
  }
  template <typename K>
  const_iterator find(const K& key) const {
    return map_.find(key);
  }
  template <typename K>
  bool contains(const K& key) const {
    return map_.contains(key);
  }

  // Inserts unless the key is present; false then, and `value` is left as it was.
  template <typename K, typename V>
  bool tryEmplace(const K& key, V&& value) {
    if (map_.contains(key)) return false;
    if (idle_.empty()) {
      map_.emplace(Key(key), std::forward<V>(value));
      return true;
    }
    auto node = std::move(idle_.back());
    idle_.pop_back();
    node.key() = key;
    node.mapped() = std::forward<V>(value);
    map_.insert(std::move(node));
    return true;
  }

  void erase(iterator position) {
    auto node = map_.extract(position);
    drop(node.mapped());
    idle_.push_back(std::move(node));
  }
  // False when the key is absent.
  template <typename K>
  bool erase(const K& key) {
    const auto found = map_.find(key);
    if (found == map_.end()) return false;
    erase(found);
    return true;
  }
  void clear() {
    while (!map_.empty()) erase(map_.begin());
  }

 private:
  // A string keeps its capacity for the next value; anything else lets go of what it holds.
  static void drop(Value& value) {
    if constexpr (std::is_same_v<Value, std::string>) {
      value.clear();
    } else {
      value = Value{};
    }
  }

  Map map_;
  std::vector<typename Map::node_type> idle_;
};

}  // namespace ashen
