// An asynchronous read of one bundle's file and everyone waiting for it, so that concurrent
// requests for one bundle share one read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_open_request.h"

namespace ashen {

struct AssetRequest {
  using Callback = std::function<void(const std::shared_ptr<bundle::Bundle>&)>;

  std::string BundleName;
  std::shared_ptr<bundle::BundleOpenRequest> assetBundleCreateRequest;
  bool isStatic = false;
  // In call order.
  std::vector<Callback> callbackList;
};

}  // namespace ashen
