// The packing configuration as the client reads it from the configuration bundle: the packing
// rules ("bundle") and the file-to-bundle map ("filetobundle"). Both are read on first use
// through the source the bundle manager supplies, and cached until Reset (the resource
// manager's DisposeAll, after a hot update or a restart). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/class_info.h"
#include "resource/bundle_data_setting.h"

namespace ashen {

// The configuration cannot be read: no source, a missing text asset, or a text that is not the
// JSON it should be. Names cannot be computed without it, so the caller must see the failure.
class BundleConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BundleDataConfig {
 public:
  // Gives the text asset of that name from the configuration bundle, or none when the bundle
  // cannot be opened or lacks it.
  using ConfigSource = std::function<std::optional<std::string>(std::string_view name)>;
  using FileToBundleMap = std::map<std::string, std::string, std::less<>>;

  // The bundle source root in the authoring tree.
  static constexpr std::string_view BaseDir = "Assets/BundleResources";

  // The rule for paths that no configured rule covers: one MD5-named bundle per asset.
  static const BundleDataSetting& Default();

  static void SetConfigSource(ConfigSource source);

  // The text asset `name` of the configuration bundle. Throws BundleConfigError when there is
  // no source or the bundle lacks the text.
  static std::string ReadConfigText(std::string_view name);

  // The rules of "bundle" (BundleEditor::GetConf). Throws BundleConfigError.
  static const std::vector<BundleDataSetting>& Packs();

  // The "filetobundle" map. Throws BundleConfigError; a failure is not cached.
  static const FileToBundleMap& LuaFileMap();

  // A JSON object of file path to bundle name; a member whose value is not a string is logged
  // and skipped. None when the text is not a JSON object.
  static std::optional<FileToBundleMap> ParseFileToBundle(std::string_view text);

  // Drops the cached rules and map, so that the next use reads the configuration bundle again.
  static void Reset();
};

const lua::ClassInfo& LuaClassOf(const BundleDataConfig*);

}  // namespace ashen
