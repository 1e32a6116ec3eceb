#include "platform/bundle/object_read_request.h"

#include <algorithm>
#include <utility>

namespace ashen::bundle {

ObjectReadRequest::ObjectReadRequest(std::shared_ptr<Bundle> bundle, std::string name, ObjectType type)
    : bundle_(std::move(bundle)), name_(std::move(name)) {
  if (!bundle_->isValid()) return;
  index_ = bundle_->Find(name_, type);
  if (!index_) return;
  // An object the bundle already keeps needs no read.
  wasKept_ = bundle_->kept_[*index_] != nullptr;
  if (!wasKept_) payload_.resize(static_cast<std::size_t>(bundle_->entries_[*index_].size));
}

float ObjectReadRequest::progress() const {
  if (isDone()) return 1.0f;
  return payload_.empty() ? 0.0f : static_cast<float>(filled_) / static_cast<float>(payload_.size());
}

std::uint64_t ObjectReadRequest::Advance(std::uint64_t budget) {
  if (readyToComplete()) return 0;
  if (!bundle_->isValid()) {
    failed_ = true;
    return 0;
  }
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(budget, payload_.size() - filled_));
  if (!bundle_->ReadPayload(*index_, filled_, std::span(payload_).subspan(filled_, count))) {
    failed_ = true;
    return count;
  }
  filled_ += count;
  return count;
}

void ObjectReadRequest::Complete() {
  const auto bundle = std::exchange(bundle_, nullptr);
  if (!bundle->isValid()) {
    bundle->LogClosed(name_);
    return Deliver(nullptr);
  }
  if (failed_ || !index_) return Deliver(nullptr);
  // Since the request began the object may have been read synchronously, or swept.
  if (const auto& kept = bundle->kept_[*index_]) return Deliver(kept);
  Deliver(wasKept_ ? bundle->ReadEntry(*index_) : bundle->Keep(*index_, std::move(payload_)));
}

}  // namespace ashen::bundle
