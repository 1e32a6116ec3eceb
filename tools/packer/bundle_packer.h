// The bundle packer: builds every bundle of a source tree laid out under
// "Assets/BundleResources/", named by the client's own naming rules (BundleNameRules over the
// packing rules of "confs/bundle.txt"), into "Bundles/<platform>/" of an output folder:
//   - each bundle in its file form (padded, wrapped, or the asset's own file for videos);
//   - the configuration bundle "confs" (wrapped): every text file of "confs/" as a text asset
//     named like any asset ("bundle", "filetobundle", "fui_no_atlas");
//   - the manifest bundle named after the platform (wrapped), whose "AssetBundleManifest" lists
//     every bundle with the bundles it needs.
// A bundle needs another when one of its JSON objects (templates, materials, atlases...) has a
// string equal to the asset path of an asset packed into the other bundle.
//
// The content tool calls Pack; the command-line program ashen-pack-bundles wraps it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ashen::packer {

struct PackOptions {
  // The folder that holds "Assets/BundleResources/".
  std::filesystem::path sourceRoot;
  // The folder "Bundles/<platform>/" is written into.
  std::filesystem::path outputRoot;
  std::string platform = "Android";
};

struct PackReport {
  // Every problem found; nothing is written when there is one.
  std::vector<std::string> errors;
  // Files not packed because their kind is not an asset kind.
  std::vector<std::string> skipped;
  // The bundles written, the manifest and configuration bundles included, sorted by name.
  std::vector<std::string> bundles;

  bool ok() const { return errors.empty(); }
};

PackReport Pack(const PackOptions& options);

}  // namespace ashen::packer
