// The payload of a DataAsset object.
//
// Payload: a JSON object {"kind": string, "fields": {name: value, ...}}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/data_asset.h"

namespace ashen::bundle {

struct DataAssetCodec {
  static std::vector<std::uint8_t> Encode(const std::string& kind, const nlohmann::json& fields);
  static std::shared_ptr<DataAsset> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
