// Turns an object's payload into the object of its type. Throws BundleDataError (or a JSON
// error) on a payload that does not follow its type's encoding; Bundle catches both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"

namespace ashen::bundle {

class Bundle;

std::shared_ptr<BundleObject> DecodeObject(ObjectType type, std::string name, std::vector<std::uint8_t> payload,
                                           Bundle& bundle);

}  // namespace ashen::bundle
