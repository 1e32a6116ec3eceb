// A fixed-capacity queue between exactly one producer thread and one consumer thread. Neither
// side locks or allocates, which is what the mixer needs to report back to the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace ashen::audio {

template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

 public:
  // Producer side. False when the ring is full.
  bool TryPush(const T& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail & (Capacity - 1)] = value;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Producer side: how many more items fit.
  std::size_t FreeSlots() const { return Capacity - (tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire)); }

  // Consumer side.
  std::optional<T> TryPop() {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    T value = items_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return value;
  }

 private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace ashen::audio
