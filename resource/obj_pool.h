// ObjPool: idle recyclable objects, one stack per concrete type, so a request reuses a loader
// instead of allocating one. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "resource/i_recycle.h"

namespace ashen {

class ObjPool {
 public:
  static ObjPool& Instance();

  // The most recently returned idle T (after its onCreate), or a new one.
  template <typename T>
  std::shared_ptr<T> pop() {
    const auto found = objectPoolMap_.find(std::type_index(typeid(T)));
    if (found == objectPoolMap_.end() || found->second.empty()) return std::make_shared<T>();
    auto object = std::static_pointer_cast<T>(std::move(found->second.back()));
    found->second.pop_back();
    object->onCreate();
    return object;
  }

  // Calls onDispose and keeps the object on the stack of its runtime type.
  void push(std::shared_ptr<IRecycle> object);

  template <typename T>
  void initialize(std::size_t count) {
    auto& stack = objectPoolMap_[std::type_index(typeid(T))];
    for (std::size_t i = 0; i < count; ++i) stack.push_back(std::make_shared<T>());
  }

  template <typename T>
  std::size_t idleCount() const {
    const auto found = objectPoolMap_.find(std::type_index(typeid(T)));
    return found == objectPoolMap_.end() ? 0 : found->second.size();
  }

  template <typename T>
  void clear() {
    objectPoolMap_.erase(std::type_index(typeid(T)));
  }
  void clearAll() { objectPoolMap_.clear(); }

 private:
  // An emptied stack stays, so handing out and returning a warm type allocates nothing.
  std::map<std::type_index, std::vector<std::shared_ptr<IRecycle>>> objectPoolMap_;
};

}  // namespace ashen
