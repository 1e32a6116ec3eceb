#include "resource/bundle_data_config.h"

#include <utility>

#include "base/log.h"
#include "base/run_state.h"
#include "platform/codec/json.h"
#include "resource/bundle_editor.h"
#include "resource/resource_state.h"

namespace ashen {
namespace {

ResourceState& resourceState() { return RunState<ResourceState>::Current(); }

}  // namespace

const BundleDataSetting& BundleDataConfig::Default() {
  static const BundleDataSetting fallback{
      .Dir = std::string(BaseDir),
      .Ignores = {},
      .Strategy = BundlePackStrategy::None_Default,
      .SingleNameStrip = {},
      .UsedMD5Name = true,
      .KeepDepth = 0,
  };
  return fallback;
}

void BundleDataConfig::SetConfigSource(ConfigSource source) { resourceState().configSource = std::move(source); }

std::string BundleDataConfig::ReadConfigText(std::string_view name) {
  const auto& source = resourceState().configSource;
  if (!source) throw BundleConfigError("No configuration bundle to read \"" + std::string(name) + "\" from");
  auto text = source(name);
  if (!text) throw BundleConfigError("The configuration bundle has no text asset \"" + std::string(name) + "\"");
  return std::move(*text);
}

const std::vector<BundleDataSetting>& BundleDataConfig::Packs() { return BundleEditor::GetConf(); }

const BundleDataConfig::FileToBundleMap& BundleDataConfig::LuaFileMap() {
  auto& state = resourceState();
  if (!state.luaFileMap) {
    auto map = ParseFileToBundle(ReadConfigText("filetobundle"));
    if (!map) throw BundleConfigError("The file-to-bundle map \"filetobundle\" is not a JSON object");
    state.luaFileMap = std::move(map);
  }
  return *state.luaFileMap;
}

std::optional<BundleDataConfig::FileToBundleMap> BundleDataConfig::ParseFileToBundle(std::string_view text) {
  const auto document = codec::ParseJson(text);
  if (!document || !document->is_object()) return std::nullopt;
  FileToBundleMap map;
  for (const auto& [file, bundle] : document->items()) {
    if (!bundle.is_string()) {
      Log::Warning("File {0} of \"filetobundle\" skipped: its bundle name is not a string", file);
      continue;
    }
    map.emplace(file, bundle.get<std::string>());
  }
  return map;
}

void BundleDataConfig::Reset() {
  resourceState().luaFileMap.reset();
  BundleEditor::Reset();
}

}  // namespace ashen
