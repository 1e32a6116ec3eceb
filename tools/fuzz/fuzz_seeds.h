// The seed corpora of the fuzz targets, made at build time from the tests' fixtures: one writer
// per target, named after it, each returning its seeds as (file name, bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ashen::fuzzseeds {

using Bytes = std::vector<std::uint8_t>;
using Seeds = std::vector<std::pair<std::string, Bytes>>;

// What the seeds are made from; the build passes every path.
struct SeedInputs {
  // The folder holding "Assets/BundleResources/" that the resource tests pack.
  std::filesystem::path fixtureSource;
  // The packer's output for that tree: the files of "Bundles/<platform>/".
  std::filesystem::path packedBundles;
  // Descriptor sets of the protobuf test schemas; the first is the one pb_decode_fuzz loads.
  std::vector<std::filesystem::path> descriptorSets;
  // The client's built-in UI package description.
  std::filesystem::path builtinPackage;
  // The audio tests' bank description.
  std::filesystem::path audioBank;
  // Where a writer may put a file it must read back (an archive).
  std::filesystem::path scratch;
};

Bytes ReadFile(const std::filesystem::path& file);
Bytes BytesOf(std::string_view text);

Seeds FrameSplitterSeeds(const SeedInputs& inputs);
Seeds BundleReaderSeeds(const SeedInputs& inputs);
Seeds StripSeeds(const SeedInputs& inputs);
Seeds ZipReaderSeeds(const SeedInputs& inputs);
Seeds GzipSeeds(const SeedInputs& inputs);
Seeds VersionListSeeds(const SeedInputs& inputs);
Seeds CheckAnswerSeeds(const SeedInputs& inputs);
Seeds PackageDescriptionSeeds(const SeedInputs& inputs);
Seeds PbLoadSeeds(const SeedInputs& inputs);
Seeds PbDecodeSeeds(const SeedInputs& inputs);
Seeds AudioMediaSeeds(const SeedInputs& inputs);
Seeds SoundBankSeeds(const SeedInputs& inputs);
Seeds TimelineReaderSeeds(const SeedInputs& inputs);
Seeds SkeletonReaderSeeds(const SeedInputs& inputs);

}  // namespace ashen::fuzzseeds
