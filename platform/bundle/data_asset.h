// A record of named fields made in the editor (a camera's tuning, say), kept as JSON for the
// class it belongs to, which reads the fields it knows. Its payload is read by DataAssetCodec.
#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/bundle/bundle_object.h"

namespace ashen::bundle {

class DataAsset final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::DataAsset;

  DataAsset(std::string name, std::string kind, nlohmann::json fields)
      : BundleObject(std::move(name), kType), kind_(std::move(kind)), fields_(std::move(fields)) {}

  // The class the record is for ("CameraSetting").
  const std::string& kind() const { return kind_; }
  // A JSON object: field name to value.
  const nlohmann::json& fields() const { return fields_; }

 private:
  void ReleaseData() override { fields_ = nlohmann::json::object(); }

  std::string kind_;
  nlohmann::json fields_;
};

}  // namespace ashen::bundle
