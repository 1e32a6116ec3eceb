#include "resource/bundle_editor.h"

#include <cstdint>
#include <limits>
#include <regex>
#include <string>

#include "base/log.h"
#include "base/run_state.h"
#include "platform/codec/json.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_name_rules.h"
#include "resource/resource_state.h"

namespace ashen {
namespace {

using codec::Json;

// Why an entry is refused, or empty when it is a rule.
using Problem = std::string;

constexpr std::int64_t kLastStrategy = static_cast<std::int64_t>(BundlePackStrategy::None_Default);

std::optional<std::int64_t> integerOf(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// An optional member: absent and null leave the default.
const Json* optionalMember(const Json& item, const char* name) {
  const auto found = item.find(name);
  return found == item.end() || found->is_null() ? nullptr : &*found;
}

Problem readDir(const Json& item, BundleDataSetting& setting) {
  const auto dir = item.find("Dir");
  if (dir == item.end() || !dir->is_string()) return "\"Dir\" is not a string";
  setting.Dir = dir->get<std::string>();
  return {};
}

Problem readStrategy(const Json& item, BundleDataSetting& setting) {
  const auto strategy = item.find("Strategy");
  const auto value = strategy == item.end() ? std::nullopt : integerOf(*strategy);
  if (!value || *value < 0 || *value > kLastStrategy) return "\"Strategy\" is not one of 0 to 5";
  setting.Strategy = static_cast<BundlePackStrategy>(*value);
  return {};
}

Problem readOptionals(const Json& item, BundleDataSetting& setting) {
  if (const Json* md5 = optionalMember(item, "MD5")) {
    if (!md5->is_boolean()) return "\"MD5\" is not a boolean";
    setting.UsedMD5Name = md5->get<bool>();
  }
  if (const Json* strip = optionalMember(item, "NameStrip")) {
    if (!strip->is_string()) return "\"NameStrip\" is not a string";
    setting.SingleNameStrip = strip->get<std::string>();
  }
  if (const Json* depth = optionalMember(item, "Depth")) {
    const auto value = integerOf(*depth);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
      return "\"Depth\" is not a 32-bit integer";
    }
    setting.KeepDepth = static_cast<std::int32_t>(*value);
  }
  return {};
}

// A pattern that does not compile, or has no group for "$1" to stand for, would name bundles
// differently on the client and in the packer's tool chain, or not at all.
Problem checkPattern(const BundleDataSetting& setting) {
  if (setting.Strategy != BundlePackStrategy::ByRegex || setting.SingleNameStrip.empty()) return {};
  try {
    if (BundleNameRules::CompileNameStrip(setting.SingleNameStrip).mark_count() == 0) return "\"NameStrip\" has no capture group";
  } catch (const std::regex_error& error) {
    return std::string("\"NameStrip\" is not a valid pattern: ") + error.what();
  }
  return {};
}

Problem readSetting(const Json& item, BundleDataSetting& setting) {
  if (!item.is_object()) return "not an object";
  for (const auto read : {&readDir, &readStrategy, &readOptionals}) {
    if (Problem problem = read(item, setting); !problem.empty()) return problem;
  }
  return checkPattern(setting);
}

std::optional<std::vector<BundleDataSetting>>& packingRules() { return RunState<ResourceState>::Current().packingRules; }

}  // namespace

std::optional<std::vector<BundleDataSetting>> BundleEditor::ParseConf(std::string_view text) {
  const auto document = codec::ParseJson(text);
  if (!document || !document->is_array()) return std::nullopt;
  std::vector<BundleDataSetting> settings;
  settings.reserve(document->size());
  for (std::size_t index = 0; index < document->size(); ++index) {
    BundleDataSetting setting;
    if (const Problem problem = readSetting((*document)[index], setting); !problem.empty()) {
      Log::Warning("Packing rule {0} of \"bundle\" skipped: {1}", index, problem);
      continue;
    }
    settings.push_back(std::move(setting));
  }
  return settings;
}

const std::vector<BundleDataSetting>& BundleEditor::GetConf() {
  auto& rules = packingRules();
  if (!rules) {
    auto conf = ParseConf(BundleDataConfig::ReadConfigText("bundle"));
    if (!conf) throw BundleConfigError("The packing rules \"bundle\" are not a JSON array");
    rules = std::move(conf);
  }
  return *rules;
}

void BundleEditor::Reset() { packingRules().reset(); }

}  // namespace ashen
