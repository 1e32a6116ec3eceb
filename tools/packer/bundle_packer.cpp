#include "tools/packer/bundle_packer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/transform/wrapped_format.h"
#include "resource/bundle_editor.h"
#include "resource/bundle_file_form.h"
#include "resource/bundle_name_rules.h"
#include "resource/bundle_naming.h"
#include "tools/packer/source_asset.h"

namespace ashen::packer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSourceFolder = "Assets/BundleResources";
constexpr std::string_view kConfsFolder = "confs";
constexpr std::string_view kRulesFile = "confs/bundle.txt";
constexpr std::string_view kManifestObject = "AssetBundleManifest";

struct PlannedBundle {
  BundleFileForm form = BundleFileForm::Padded;
  bundle::BundleWriter writer;
  std::set<std::string> dependencies;
  fs::path copiedFile;  // NotBundled: the asset's own file
};

struct JsonObject {
  std::string bundleName;
  std::string assetPath;
  std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Beside the final name, then renamed into place: a reader never sees half a file.
void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  fs::create_directories(path.parent_path());
  const fs::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, path);
}

void writeWrapped(const fs::path& path, const bundle::BundleWriter& writer) {
  const auto wrapped = transform::Wrap(writer.Finish());
  if (!wrapped) throw std::runtime_error(path.string() + ": too large for the wrapped form");
  writeFile(path, *wrapped);
}

void collectStrings(const nlohmann::json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    out.push_back(value.get<std::string>());
  } else if (value.is_structured()) {
    for (const auto& item : value) collectStrings(item, out);
  }
}

// Files below `root`, '/' separated, in name order so every build packs the same bytes.
std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool isUnderConfs(std::string_view relativePath) {
  const auto slash = relativePath.find('/');
  return slash != std::string_view::npos && BundleNaming::LowerCase(relativePath.substr(0, slash)) == kConfsFolder;
}

class PackRun {
 public:
  explicit PackRun(const PackOptions& options) : options_(options), root_(options.sourceRoot / kSourceFolder) {}

  PackReport Run() {
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
      report_.errors.push_back("no source tree at " + root_.string());
      return report_;
    }
    const auto rules = readRules();
    if (!rules) return report_;
    for (const auto& relativePath : sourceFiles(root_)) plan(*rules, relativePath);
    findDependencies();
    if (!report_.ok()) return report_;
    try {
      write();
    } catch (const std::exception& error) {
      report_.errors.push_back(error.what());
    }
    return report_;
  }

 private:
  std::optional<BundleNameRules> readRules() {
    const fs::path file = root_ / kRulesFile;
    try {
      const auto text = readFile(file);
      auto parsed = BundleEditor::ParseConf({reinterpret_cast<const char*>(text.data()), text.size()});
      if (!parsed) {
        report_.errors.push_back(file.string() + ": the packing rules are not a JSON array");
        return std::nullopt;
      }
      return BundleNameRules(std::move(*parsed));
    } catch (const std::exception& error) {
      report_.errors.push_back(file.string() + ": " + error.what());
      return std::nullopt;
    }
  }

  void plan(const BundleNameRules& rules, const std::string& relativePath) {
    const fs::path file = root_ / relativePath;
    if (isUnderConfs(relativePath)) {
      addObject(confs_, relativePath, BundleNaming::GetAssetName(relativePath), bundle::ObjectType::TextAsset, readFile(file));
      return;
    }
    const auto asset = ClassifySourceFile(file, relativePath);
    const BundleFileForm form = BundleNaming::GetBundleFileForm(relativePath);
    if (!asset && form != BundleFileForm::NotBundled) {
      report_.skipped.push_back(relativePath);
      return;
    }
    const std::string assetPath = asset ? asset->assetPath : relativePath;
    const std::string bundleName = rules.BundleNameOf(assetPath);
    const auto [planned, isNew] = bundles_.try_emplace(bundleName);
    if (!isNew && planned->second.form != form) {
      report_.errors.push_back(relativePath + ": bundle " + bundleName + " would mix file forms");
      return;
    }
    planned->second.form = form;
    if (form == BundleFileForm::NotBundled) {
      if (!isNew) report_.errors.push_back(relativePath + ": bundle " + bundleName + " is another file's already");
      planned->second.copiedFile = file;
      return;
    }
    try {
      auto payload = EncodePayload(*asset);
      if (asset->isJson) jsonObjects_.push_back({bundleName, assetPath, payload});
      addObject(planned->second, relativePath, BundleNaming::GetAssetName(assetPath), asset->type, std::move(payload));
      bundleOfAsset_.emplace(assetPath, bundleName);
    } catch (const std::exception& error) {
      report_.errors.push_back(error.what());
    }
  }

  void addObject(PlannedBundle& into, const std::string& relativePath, std::string name, bundle::ObjectType type,
                 std::vector<std::uint8_t> payload) {
    if (!into.writer.Add(name, type, std::move(payload))) {
      report_.errors.push_back(relativePath + ": its bundle already has an object " + name + " of that kind");
    }
  }

  void findDependencies() {
    for (const auto& object : jsonObjects_) {
      std::vector<std::string> strings;
      try {
        collectStrings(nlohmann::json::parse(object.payload), strings);
      } catch (const std::exception& error) {
        report_.errors.push_back(object.assetPath + ": " + error.what());
        continue;
      }
      for (const auto& text : strings) {
        const auto found = bundleOfAsset_.find(text);
        if (found != bundleOfAsset_.end() && found->second != object.bundleName) {
          bundles_[object.bundleName].dependencies.insert(found->second);
        }
      }
    }
  }

  void write() {
    const fs::path out = options_.outputRoot / "Bundles" / options_.platform;
    bundle::BundleManifest::DependencyMap graph;
    for (const auto& [name, planned] : bundles_) {
      const fs::path path = out / name;
      switch (planned.form) {
        case BundleFileForm::Padded: {
          const std::vector<std::uint8_t> prefix(static_cast<std::size_t>(BundleNaming::GetBundleOffset(name)), 0);
          fs::create_directories(path.parent_path());
          if (!planned.writer.WriteFile(path, prefix)) throw std::runtime_error("cannot write " + path.string());
          break;
        }
        case BundleFileForm::Wrapped: writeWrapped(path, planned.writer); break;
        case BundleFileForm::NotBundled:
          fs::create_directories(path.parent_path());
          fs::copy_file(planned.copiedFile, path, fs::copy_options::overwrite_existing);
          break;
      }
      graph[name] = {planned.dependencies.begin(), planned.dependencies.end()};
      report_.bundles.push_back(name);
    }
    writeWrapped(out / kConfsFolder, confs_.writer);
    graph[std::string(kConfsFolder)] = {};
    bundle::BundleWriter manifest;
    manifest.Add(std::string(kManifestObject), bundle::ObjectType::Manifest,
                 bundle::BundleManifestCodec::Encode(graph));
    writeWrapped(out / options_.platform, manifest);
    report_.bundles.push_back(std::string(kConfsFolder));
    report_.bundles.push_back(options_.platform);
    std::sort(report_.bundles.begin(), report_.bundles.end());
  }

  const PackOptions& options_;
  const fs::path root_;
  PackReport report_;
  PlannedBundle confs_{BundleFileForm::Wrapped, {}, {}, {}};
  std::map<std::string, PlannedBundle> bundles_;
  std::map<std::string, std::string> bundleOfAsset_;
  std::vector<JsonObject> jsonObjects_;
};

}  // namespace

PackReport Pack(const PackOptions& options) { return PackRun(options).Run(); }

}  // namespace ashen::packer
