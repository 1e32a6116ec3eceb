// A bundle being opened asynchronously. It completes inside BundleSystem::Update on the main
// thread, never inside the call that started it; a frame routine can wait on isDone().
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bundle/async_result.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_opening.h"

namespace ashen::bundle {

class BundleOpenRequest final : public AsyncResult<Bundle> {
 public:
  explicit BundleOpenRequest(BundleOpening opening) : opening_(std::move(opening)) {}

  // From 0 to 1; 1 once done.
  float progress() const { return isDone() ? 1.0f : opening_.progress(); }
  // The opened bundle once done; none before, and none when the open failed.
  const std::shared_ptr<Bundle>& bundle() const { return result(); }

 private:
  friend class BundleSystem;

  std::uint64_t Advance(std::uint64_t budget) { return opening_.Advance(budget); }
  bool readyToComplete() const { return opening_.finished(); }
  void Complete() { Deliver(opening_.TakeBundle()); }

  BundleOpening opening_;
};

}  // namespace ashen::bundle
