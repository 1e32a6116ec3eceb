// An object being read from an open bundle asynchronously: its payload is read a budget at a
// time in BundleSystem::Update, then decoded and kept by the bundle, so a later LoadObject
// returns the same object. Completes in a later Update, never inside the call that started it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/async_result.h"
#include "platform/bundle/bundle.h"

namespace ashen::bundle {

class ObjectReadRequest final : public AsyncResult<BundleObject> {
 public:
  ObjectReadRequest(std::shared_ptr<Bundle> bundle, std::string name, ObjectType type);

  float progress() const;
  // The object once done; none before, and none when the bundle has no such object, its data
  // is unreadable or the bundle was closed first (the last two logged).
  const std::shared_ptr<BundleObject>& object() const { return result(); }
  template <typename T>
  std::shared_ptr<T> objectAs() const {
    return object() && object()->type() == T::kType ? std::static_pointer_cast<T>(object()) : nullptr;
  }

 private:
  friend class BundleSystem;

  std::uint64_t Advance(std::uint64_t budget);
  bool readyToComplete() const { return !index_ || failed_ || wasKept_ || filled_ == payload_.size(); }
  void Complete();

  std::shared_ptr<Bundle> bundle_;
  std::string name_;
  std::optional<std::size_t> index_;  // none when the bundle has no such object
  std::vector<std::uint8_t> payload_;
  std::size_t filled_ = 0;
  bool wasKept_ = false;
  bool failed_ = false;
};

}  // namespace ashen::bundle
