// AssetBundleLoader: one bundle read shared by every request for that bundle while it runs. Each
// bound request takes one reference on the bundle once it is open. An asset load waiting for the
// bundle is withdrawn with its request, so a cancelled asset loader that went back to its pool is
// never called; one withdrawn while the outcome is being delivered gets no call, and the
// reference its request took is given back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle.h"
#include "resource/loader.h"
#include "resource/loader_map.h"

namespace ashen {

class BaseAssetLoader;

class AssetBundleLoader final : public Loader {
 public:
  using BundlePtr = std::shared_ptr<bundle::Bundle>;
  using BundleCallback = std::function<void(const BundlePtr&)>;
  using CompleteCallback =
      std::function<void(std::string_view bundleName, const BundlePtr& bundle, const std::vector<BundleCallback>& callbacks)>;
  // The owner of a completion callback that no request withdraws.
  static constexpr std::int32_t kNoRequest = 0;

  std::string BundleName;
  bool IsStatic = false;
  bool NeedMd5 = false;
  BundlePtr mMainAssetBundle;

  void onCreate() override;
  void onDispose() override;
  void clear() override;

  // False, logged, for a number bound already. The callback may be empty.
  bool bindRequest(std::int32_t requestUID, BundleCallback callback);
  // Called with the outcome unless the loader is cancelled; withdrawn with `ownerUID`.
  void addCompleteCallBack(std::int32_t ownerUID, CompleteCallback callback);
  // The asset load hears of the outcome unless the loader is cancelled or `requestUID` withdrawn.
  void addWaitingAssetLoader(std::int32_t requestUID, std::shared_ptr<BaseAssetLoader> waiter);
  bool hasCompleteCallBack(std::int32_t ownerUID) const;
  bool cancelRequest(std::int32_t requestUID) override;
  bool removeRequest(std::int32_t requestUID);
  std::size_t requestCount() const { return requestCallBackMap_.size(); }

 protected:
  void onLoad() override;
  void onLoadImmediate() override;
  void onFailed() override;
  void onErrorInfo() override;
  void onCancel() override;
  void onComplete() override;

 private:
  // Who hears of the outcome: an asset load waiting for the bundle, or a completion callback.
  struct CompleteCallBack {
    std::int32_t ownerUID = kNoRequest;
    std::shared_ptr<BaseAssetLoader> waiter;
    CompleteCallback callback;
  };

  void onAssetBundleLoadComplete(const BundlePtr& bundle);
  void deliver();
  void deliverTo(const CompleteCallBack& entry);
  void reset();

  // Ordered by number, which is binding order. The tables keep their capacity when the loader
  // is recycled, so a warm loader binds and delivers without allocating.
  LoaderMap<std::int32_t, BundleCallback> requestCallBackMap_;
  std::vector<CompleteCallBack> loadCompleteCBList_;
  // The bound requests' callbacks in binding order, gathered for delivery.
  std::vector<BundleCallback> logicalCallbackList_;
};

}  // namespace ashen
