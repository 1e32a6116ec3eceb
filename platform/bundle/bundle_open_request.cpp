#include "platform/bundle/bundle_open_request.h"

#include <utility>

namespace ashen::bundle {

void BundleOpenRequest::OnCompleted(Completion completion) {
  if (done_) {
    completion(bundle_);
    return;
  }
  completions_.push_back(std::move(completion));
}

std::shared_ptr<Bundle> BundleOpenRequest::Complete() {
  bundle_ = opening_.TakeBundle();
  done_ = true;
  for (const auto& completion : std::exchange(completions_, {})) completion(bundle_);
  return bundle_;
}

}  // namespace ashen::bundle
