// A bundle being opened asynchronously. It completes inside BundleSystem::Update on the main
// thread, never inside the call that started it; a frame routine can wait on isDone().
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_opening.h"

namespace ashen::bundle {

class BundleOpenRequest {
 public:
  using Completion = std::function<void(const std::shared_ptr<Bundle>&)>;

  explicit BundleOpenRequest(BundleOpening opening) : opening_(std::move(opening)) {}

  bool isDone() const { return done_; }
  // From 0 to 1; 1 once done.
  float progress() const { return done_ ? 1.0f : opening_.progress(); }
  // The opened bundle once done; none before, and none when the open failed.
  const std::shared_ptr<Bundle>& bundle() const { return bundle_; }

  // Called with the result when the request completes, in the order added; at once when it
  // has already completed.
  void OnCompleted(Completion completion);

 private:
  friend class BundleSystem;

  std::uint64_t Advance(std::uint64_t budget) { return opening_.Advance(budget); }
  bool readyToComplete() const { return opening_.finished(); }
  // Takes the result and calls the completions; returns the bundle for the system to track.
  std::shared_ptr<Bundle> Complete();

  BundleOpening opening_;
  bool done_ = false;
  std::shared_ptr<Bundle> bundle_;
  std::vector<Completion> completions_;
};

}  // namespace ashen::bundle
