// GCC 12 reports uninitialised members inside <regex>'s automaton builder when it optimises
// with the sanitizers on; the members are set on every path. Included first so that the
// suppression covers those header lines and nothing of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "resource/bundle_name_rules.h"

#include <algorithm>
#include <utility>

#include "resource/bundle_data_config.h"
#include "resource/bundle_naming.h"

namespace ashen {
namespace {

std::string normalisedDir(std::string_view dir) {
  const auto first = dir.find_first_not_of('/');
  return BundleNaming::LowerCase(first == std::string_view::npos ? std::string_view() : dir.substr(first));
}

std::size_t folderDepth(const BundleDataSetting& setting) {
  return static_cast<std::size_t>(std::count(setting.Dir.begin(), setting.Dir.end(), '/')) + 1;
}

// The path without what follows its first '.', unless the path starts with it.
std::string_view withoutExtension(std::string_view path) {
  const auto dot = path.find('.');
  return dot != std::string_view::npos && dot > 0 ? path.substr(0, dot) : path;
}

// The index of the n-th '/' (n from 1), or none; n is above 0.
std::optional<std::size_t> nthSlash(std::string_view path, std::int32_t n) {
  std::size_t found = std::string_view::npos;
  for (std::size_t from = 0; n > 0; --n, from = found + 1) {
    found = path.find('/', from);
    if (found == std::string_view::npos) return std::nullopt;
  }
  return found;
}

std::string_view lastDirName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos || slash == 0 ? path : path.substr(0, slash);
}

// The rule's folder and the first folder below it; the path itself when the asset lies directly
// in the rule's folder. A rule without a folder names the first folder of the path. Uses
// `storage` only when the rule's folder ends inside a path segment.
std::string_view subDirOrFileName(std::string_view dir, std::string_view path, std::string& storage) {
  const std::size_t below = dir.empty() ? 0 : dir.size() + 1;
  if (path.size() <= below) return path;
  const auto slash = path.substr(below).find('/');
  if (slash == std::string_view::npos || slash == 0) return path;
  if (dir.empty() || path[dir.size()] == '/') return path.substr(0, below + slash);
  storage.assign(dir).append("/").append(path.substr(below, slash));
  return storage;
}

// The bundle name before the MD5 step: a view of the path, of the rule's folder or of `storage`.
std::string_view nameByStrategy(const BundleDataSetting& rule, const std::regex* nameStrip, std::string_view path,
                                std::string& storage) {
  switch (rule.Strategy) {
    case BundlePackStrategy::LastDir:
      return lastDirName(path);
    case BundlePackStrategy::SubDirOrFile:
      return subDirOrFileName(rule.Dir, path, storage);
    case BundlePackStrategy::OneBundle:
      return rule.Dir;
    case BundlePackStrategy::ByRegex:
      if (nameStrip == nullptr) return path;
      storage = std::regex_replace(std::string(path), *nameStrip, "$1");
      return storage;
    case BundlePackStrategy::SingleFile:
    case BundlePackStrategy::None_Default:
      break;
  }
  return path;
}

}  // namespace

BundleNameRules::BundleNameRules(std::vector<BundleDataSetting> packs) : settings_(std::move(packs)) {
  for (BundleDataSetting& setting : settings_) setting.Dir = normalisedDir(setting.Dir);
  std::stable_sort(settings_.begin(), settings_.end(), [](const BundleDataSetting& a, const BundleDataSetting& b) {
    return folderDepth(a) > folderDepth(b);
  });
  nameStrips_.reserve(settings_.size());
  for (const BundleDataSetting& setting : settings_) {
    const bool rewrites = setting.Strategy == BundlePackStrategy::ByRegex && !setting.SingleNameStrip.empty();
    nameStrips_.push_back(rewrites ? std::optional(CompileNameStrip(setting.SingleNameStrip)) : std::nullopt);
  }
}

std::regex BundleNameRules::CompileNameStrip(const std::string& pattern) {
  return std::regex(pattern, std::regex::ECMAScript | std::regex::optimize);
}

std::string BundleNameRules::BundleNameOf(std::string_view assetPath) const {
  if (BundleNaming::IsExcludePath(BundleNaming::ExcludeBuild, assetPath)) return BundleNaming::LowerCase(assetPath);
  const std::string path = BundleNaming::LowerCase(withoutExtension(assetPath));
  const std::size_t index = ruleIndexFor(path);
  const BundleDataSetting& rule = index == kNoRule ? BundleDataConfig::Default() : settings_[index];
  const std::regex* nameStrip = index != kNoRule && nameStrips_[index] ? &*nameStrips_[index] : nullptr;
  std::string storage;
  const std::string_view name = nameByStrategy(rule, nameStrip, path, storage);
  if (!rule.UsedMD5Name) return std::string(name);
  const std::string hashed = BundleNaming::transBundleName(name);
  const auto kept = rule.KeepDepth > 0 ? nthSlash(path, rule.KeepDepth) : std::nullopt;
  if (!kept || *kept == 0) return hashed;
  std::string clearAndHashed;
  clearAndHashed.reserve(*kept + 1 + hashed.size());
  return clearAndHashed.append(path, 0, *kept).append("/").append(hashed);
}

const BundleDataSetting& BundleNameRules::PackStrategyFor(std::string_view lowerPath) const {
  const std::size_t index = ruleIndexFor(lowerPath);
  return index == kNoRule ? BundleDataConfig::Default() : settings_[index];
}

const BundleDataSetting& BundleNameRules::SettingFor(std::string_view assetPath) const {
  return PackStrategyFor(BundleNaming::LowerCase(withoutExtension(assetPath)));
}

std::size_t BundleNameRules::ruleIndexFor(std::string_view lowerPath) const {
  const auto found = std::find_if(settings_.begin(), settings_.end(),
                                  [&](const BundleDataSetting& setting) { return lowerPath.starts_with(setting.Dir); });
  return found == settings_.end() ? kNoRule : static_cast<std::size_t>(found - settings_.begin());
}

}  // namespace ashen
