// AudioPool: idle objects kept for reuse, made by a generator when none is idle and handed to
// a destroy action when more than the maximum would be kept.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace ashen {

template <typename T>
class AudioPool {
 public:
  // std::invalid_argument naming the missing action ("objectGenerator" or "objectDestroy").
  AudioPool(std::function<T()> objectGenerator, std::function<void(T)> objectDestroy, std::size_t maxCount)
      : generator_(std::move(objectGenerator)), destroy_(std::move(objectDestroy)), maxCount_(maxCount) {
    if (!generator_) throw std::invalid_argument("objectGenerator");
    if (!destroy_) throw std::invalid_argument("objectDestroy");
  }

  T GetObject() {
    if (idle_.empty()) return generator_();
    T object = std::move(idle_.front());
    idle_.pop_front();
    return object;
  }

  void PutObject(T object) {
    if (idle_.size() > maxCount_) {
      destroy_(std::move(object));
      return;
    }
    idle_.push_back(std::move(object));
  }

  std::size_t idleCount() const { return idle_.size(); }

 private:
  std::function<T()> generator_;
  std::function<void(T)> destroy_;
  std::size_t maxCount_;
  std::deque<T> idle_;
};

}  // namespace ashen
