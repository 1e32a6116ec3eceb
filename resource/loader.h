// Loader: the state machine every queued load runs through, from NONE (as the pool hands it
// out) to a done state, after which the loader is cleared and returned to its pool. Misuse is
// logged and ignored.
#pragma once

#include <cstdint>
#include <memory>

#include "resource/i_recycle.h"
#include "resource/resource_load_method.h"

namespace ashen {

class Loader : public IRecycle, public std::enable_shared_from_this<Loader> {
 public:
  ResourceLoadMethod LoadMethod = ResourceLoadMethod::SYNC;
  ResourceLoadState LoadState = ResourceLoadState::NONE;

  bool IsDone() const {
    return LoadState == ResourceLoadState::LOAD_COMPLETE || LoadState == ResourceLoadState::CANCEL ||
           LoadState == ResourceLoadState::ERROR;
  }
  bool IsLoading() const { return LoadState == ResourceLoadState::LOADING; }
  bool IsFailed() const { return LoadState == ResourceLoadState::ERROR; }
  bool IsCancel() const { return LoadState == ResourceLoadState::CANCEL; }

  void onCreate() override;
  void onDispose() override {}
  // Serves the load now, whatever the method was.
  virtual void loadImmediate();
  virtual void clear();
  // Withdraws one request; the loader is cancelled once none is left.
  virtual bool cancelRequest(std::int32_t requestUID);

  void load();
  void failed();
  void complete();
  void cancel();

 protected:
  virtual void onLoad() {}
  virtual void onLoadImmediate() {}
  virtual void onFailed() {}
  virtual void onCancel() {}
  virtual void onErrorInfo() {}
  virtual void onComplete() {}
  // Clears the loader and returns it to the pool of its type.
  void recycle();
  // Runs `deliver`, then recycles the loader, also when `deliver` throws. The loader is
  // unregistered by then: a request made from a callback starts a fresh load, and nothing can
  // reach this one while it still holds what it delivers.
  template <typename Deliver>
  void deliverThenRecycle(Deliver&& deliver) {
    try {
      deliver();
    } catch (...) {
      recycle();
      throw;
    }
    recycle();
  }
};

}  // namespace ashen
