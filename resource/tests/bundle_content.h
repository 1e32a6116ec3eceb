// Bundle files for the manager's tests, made at test time in the forms the packer writes:
// padded bundles, wrapped bundles, the manifest bundle and the configuration bundle "confs".
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/codec/bytes.h"
#include "platform/transform/wrapped_format.h"
#include "resource/bundle_naming.h"

namespace ashen::testing {

inline std::string textOf(const std::vector<std::uint8_t>& bytes) { return std::string(codec::AsText(bytes)); }

// A bundle of text assets, name → text.
inline bundle::BundleWriter textBundle(const std::map<std::string, std::string>& texts) {
  bundle::BundleWriter writer;
  for (const auto& [name, text] : texts) writer.Add(name, bundle::ObjectType::TextAsset, codec::ToBytes(text));
  return writer;
}

// The padded file of `bundleName`: a prefix of its offset, then the bundle.
inline std::string paddedFile(std::string_view bundleName, const bundle::BundleWriter& writer) {
  const auto offset = static_cast<std::size_t>(BundleNaming::GetBundleOffset(bundleName));
  return std::string(offset, 'p') + textOf(writer.Finish());
}

inline std::string wrappedFile(const bundle::BundleWriter& writer) {
  const auto wrapped = transform::Wrap(writer.Finish());
  EXPECT_TRUE(wrapped);
  return wrapped ? textOf(*wrapped) : std::string();
}

inline std::string manifestFile(const bundle::BundleManifest::DependencyMap& dependencies) {
  bundle::BundleWriter writer;
  writer.Add("AssetBundleManifest", bundle::ObjectType::Manifest, bundle::BundleManifestCodec::Encode(dependencies));
  return wrappedFile(writer);
}

inline std::string confsFile(const std::string& rules) { return wrappedFile(textBundle({{"bundle", rules}})); }

}  // namespace ashen::testing
