// An object the pool hands out again instead of constructing a new one.
#pragma once

namespace ashen {

class IRecycle {
 public:
  virtual ~IRecycle() = default;
  IRecycle() = default;
  IRecycle(const IRecycle&) = delete;
  IRecycle& operator=(const IRecycle&) = delete;

  // The pool hands the object out again.
  virtual void onCreate() = 0;
  // The object goes back to the pool.
  virtual void onDispose() = 0;
};

}  // namespace ashen
