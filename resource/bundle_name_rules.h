// The naming of bundles under one packing configuration: asset path to bundle name. It depends
// on nothing but the rules it is given, so the client (through BundleNaming) and the content
// packer compute every name with this one implementation. Immutable once built, so one instance
// may serve several threads.
#pragma once

#include <cstddef>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resource/bundle_data_setting.h"

namespace ashen {

class BundleNameRules {
 public:
  // Takes the rules as configured (BundleEditor::ParseConf): each Dir is lower-cased and loses its
  // leading '/', then the rules are put deepest folder first, so that a rule for a/b wins over one
  // for a. Rules of equal depth keep their configured order, so the client and the packer never
  // break a tie differently. Throws std::regex_error for a ByRegex pattern that does not compile,
  // which ParseConf never lets through.
  explicit BundleNameRules(std::vector<BundleDataSetting> packs);

  // A ByRegex pattern in the one dialect the client and the packer both use (ECMAScript).
  // Throws std::regex_error when it does not compile.
  static std::regex CompileNameStrip(const std::string& pattern);

  // The rules in the order they are tried.
  std::span<const BundleDataSetting> Settings() const { return settings_; }

  // The lower-case bundle name of an asset path.
  std::string BundleNameOf(std::string_view assetPath) const;

  // The first rule whose Dir is empty or a prefix of the lower-case path; Default when none is.
  const BundleDataSetting& PackStrategyFor(std::string_view lowerPath) const;

  // The rule for an asset path: cut at its first '.', lower-cased, then PackStrategyFor.
  const BundleDataSetting& SettingFor(std::string_view assetPath) const;

 private:
  static constexpr std::size_t kNoRule = static_cast<std::size_t>(-1);

  std::size_t ruleIndexFor(std::string_view lowerPath) const;

  std::vector<BundleDataSetting> settings_;
  // The compiled ByRegex pattern of each rule, beside it; none for the other rules.
  std::vector<std::optional<std::regex>> nameStrips_;
};

}  // namespace ashen
