// AssetBundleLoader: one bundle read shared by every request for that bundle while it runs. Each
// bound request takes one reference on the bundle once it is open. A completion callback added
// for a request is withdrawn with that request, so a cancelled asset loader that went back to
// its pool is never called.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bundle/bundle.h"
#include "resource/loader.h"

namespace ashen {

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
  bool hasCompleteCallBack(std::int32_t ownerUID) const;
  bool cancelRequest(std::int32_t requestUID) override;
  bool removeRequest(std::int32_t requestUID);
  std::size_t requestCount() const { return mRequestCallBackMap.size(); }

 protected:
  void onLoad() override;
  void onLoadImmediate() override;
  void onFailed() override;
  void onErrorInfo() override;
  void onCancel() override;
  void onComplete() override;

 private:
  void onAssetBundleLoadComplete(const BundlePtr& bundle);
  void reset();

  // Ordered by number, which is binding order.
  std::map<std::int32_t, BundleCallback> mRequestCallBackMap;
  std::vector<std::pair<std::int32_t, CompleteCallback>> LoadCompleteCBList;
};

}  // namespace ashen
