// MonoSingleton<T>: a component that exists exactly once. The first read finds one in the loaded
// scenes or creates one on a new object named "MonoSingleton"; after that object is destroyed
// the next read finds or creates a new one.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen {

template <typename T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* cached = cached_.lock().get(); cached != nullptr && !cached->isDestroyed()) return cached;
    T* found = engine::Engine::Current().FindObjectOfType<T>();
    if (found == nullptr) found = engine::GameObject::Create("MonoSingleton")->template AddComponent<T>();
    cached_ = found->template weak<T>();
    return found;
  }

 private:
  static inline std::weak_ptr<T> cached_;
};

}  // namespace ashen
