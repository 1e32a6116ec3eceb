#include "resource/loader.h"

#include <string>

#include "base/log.h"
#include "resource/obj_pool.h"

namespace ashen {

void Loader::onCreate() {
  LoadMethod = ResourceLoadMethod::SYNC;
  LoadState = ResourceLoadState::NONE;
}

void Loader::clear() {
  LoadMethod = ResourceLoadMethod::SYNC;
  LoadState = ResourceLoadState::NONE;
}

bool Loader::cancelRequest(std::int32_t) { return false; }

void Loader::load() {
  if (LoadState != ResourceLoadState::NONE) {
    Log::Error("当前Loader加载状态:{0},不满足Load状态，请检查代码流程!", std::string(ToString(LoadState)));
    return;
  }
  LoadState = ResourceLoadState::LOADING;
  onLoad();
}

void Loader::loadImmediate() {
  if (IsDone()) {
    Log::Error("Loader已经加载完成，不允许触发立刻加载!");
    return;
  }
  LoadMethod = ResourceLoadMethod::SYNC;
  onLoadImmediate();
}

void Loader::failed() {
  if (IsDone()) {
    Log::Error("Loader已加载完成不允许触发失败!");
    return;
  }
  LoadState = ResourceLoadState::ERROR;
  onFailed();
  complete();
}

void Loader::cancel() {
  if (IsDone()) {
    Log::Error("Loader已加载完成不允许取消!");
    return;
  }
  LoadState = ResourceLoadState::CANCEL;
  onCancel();
}

void Loader::complete() {
  switch (LoadState) {
    case ResourceLoadState::LOADING:
      LoadState = ResourceLoadState::LOAD_COMPLETE;
      onComplete();
      return;
    case ResourceLoadState::ERROR:
      onErrorInfo();
      onComplete();
      return;
    case ResourceLoadState::CANCEL:
      onComplete();
      return;
    case ResourceLoadState::NONE:
    case ResourceLoadState::LOAD_COMPLETE:
      break;
  }
  Log::Error("Loader处于不可完成状态:{0},完成失败!", std::string(ToString(LoadState)));
}

void Loader::recycle() {
  clear();
  ObjPool::Instance().push(shared_from_this());
}

}  // namespace ashen
