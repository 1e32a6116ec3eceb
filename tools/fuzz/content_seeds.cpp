// Seeds made from the packer's output for the resource tests' fixture tree, and from the content
// tool that lists and packages that output: the bundles, wrapped files, archive, gzip lists and
// version lists the client receives.
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/codec/base64.h"
#include "platform/codec/gzip.h"
#include "platform/transform/wrapped_format.h"
#include "resource/bundle_naming.h"
#include "tools/content/content_builder.h"
#include "tools/fuzz/fuzz_seeds.h"
#include "tools/packer/source_asset.h"

namespace ashen::fuzzseeds {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContentVersion = "1.2.1711000000";
constexpr const char* kPlatform = "Windows";
// bundle_reader_fuzz's first byte: even opens the rest as a bundle with a read budget of
// byte / 2 + 1 per update, odd wraps the rest (a type byte and a payload) in a bundle.
constexpr std::uint8_t kOpenRawInSteps = 62;
constexpr std::uint8_t kOpenRawBytewise = 0;
constexpr std::uint8_t kWrapObject = 1;

// Every packed file, by its name under the bundle folder.
std::map<std::string, Bytes> packedFiles(const SeedInputs& inputs) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(inputs.packedBundles)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), inputs.packedBundles).generic_string()] = ReadFile(entry.path());
    }
  }
  if (files.empty()) throw std::runtime_error("no packed files in " + inputs.packedBundles.string());
  return files;
}

std::string fileNameOf(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

Bytes prefixed(std::initializer_list<std::uint8_t> prefix, const Bytes& bytes) {
  Bytes out(prefix);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// The bundle inside a packed file: its wrapped payload, or what follows the padding its name sets.
Bytes bundleOf(const std::string& name, const Bytes& file) {
  transform::UnwrapResult unwrapped = transform::Unwrap(file);
  if (unwrapped.status == transform::UnwrapStatus::Unwrapped) return std::move(unwrapped.payload);
  const auto offset = std::min(static_cast<std::size_t>(BundleNaming::GetBundleOffset(name)), file.size());
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end());
}

tools::ContentBuilder contentOf(const SeedInputs& inputs) {
  std::string error;
  std::optional<tools::ContentBuilder> content =
      tools::ContentBuilder::FromFolder(inputs.packedBundles, kContentVersion, kPlatform, error);
  if (!content) throw std::runtime_error(error);
  return std::move(*content);
}

}  // namespace

Seeds BundleReaderSeeds(const SeedInputs& inputs) {
  Seeds seeds;
  for (const auto& [name, file] : packedFiles(inputs)) {
    const Bytes bundle = bundleOf(name, file);
    seeds.emplace_back("bundle_" + fileNameOf(name), prefixed({kOpenRawInSteps}, bundle));
    if (name == kPlatform) seeds.emplace_back("manifest_bytewise", prefixed({kOpenRawBytewise}, bundle));
  }
  const fs::path sourceRoot = inputs.fixtureSource / "Assets/BundleResources";
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), sourceRoot).generic_string();
    const std::optional<packer::SourceAsset> asset = packer::ClassifySourceFile(entry.path(), relative);
    if (!asset) continue;
    const auto typeByte = static_cast<std::uint8_t>(static_cast<int>(asset->type) - 1);
    seeds.emplace_back("object_" + fileNameOf(relative), prefixed({kWrapObject, typeByte}, packer::EncodePayload(*asset)));
  }
  return seeds;
}

// Every packed file: strip unwraps the wrapped ones and passes the padded ones through.
Seeds StripSeeds(const SeedInputs& inputs) {
  Seeds seeds;
  for (const auto& [name, file] : packedFiles(inputs)) seeds.emplace_back(fileNameOf(name), file);
  return seeds;
}

Seeds ZipReaderSeeds(const SeedInputs& inputs) {
  const fs::path package = inputs.scratch / "in_app_package.zip";
  std::string error;
  if (!contentOf(inputs).WriteInAppPackage(package, {}, error)) throw std::runtime_error(error);
  return {{"in_app_package", ReadFile(package)}};
}

// gzip_fuzz also reads its input as Base64 text.
Seeds GzipSeeds(const SeedInputs& inputs) {
  const Bytes versionList = codec::GzipCompress(BytesOf(contentOf(inputs).VersionListText()));
  const Bytes rules = ReadFile(inputs.fixtureSource / "Assets/BundleResources/confs/bundle.txt");
  return {
      {"version_list_gz", versionList},
      {"bundle_rules_gz", codec::GzipCompress(rules, 9)},
      {"version_list_gz_base64", BytesOf(codec::Base64Encode(versionList))},
  };
}

// The lists the content tool writes, and the malformed shapes the version list tests read.
Seeds VersionListSeeds(const SeedInputs& inputs) {
  return {
      {"version_list", BytesOf(contentOf(inputs).VersionListText())},
      {"crlf_short_and_empty_lines", BytesOf("a|0cc175b9c0f1b6a831c399e269772661|1\r\nlonely|abc\n\n|x\n")},
      {"size_not_a_number", BytesOf("a|m|12x\nb|m|\n")},
      {"listed_twice", BytesOf("a|m|1\na|n|2\n")},
      {"unsafe_names", BytesOf("good/name.ab|m|1\n../a|m|1\n/a|m|1\na//b|m|1\na\\b|m|1\nc:a|m|1\n./a|m|1\ndir/|m|1\n")},
  };
}

}  // namespace ashen::fuzzseeds
