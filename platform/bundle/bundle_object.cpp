#include "platform/bundle/bundle_object.h"

namespace ashen::bundle {

void BundleObject::Destroy() {
  if (!valid_) return;
  valid_ = false;
  ReleaseData();
}

}  // namespace ashen::bundle
