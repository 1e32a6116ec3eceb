// ResourceState: what the resource subsystem keeps between calls for one run of the client:
// the bundle manager with its configuration, and the caches built from it. The client owns it
// and makes it anew on a restart (RunStateOwner); the Lua-visible statics of ResMgr are its fields.
#pragma once

#include <optional>
#include <vector>

#include "resource/bundle_data_config.h"
#include "resource/bundle_data_setting.h"
#include "resource/bundle_name_rules.h"
#include "resource/res_mgr.h"

namespace ashen {

struct ResourceState {
  ResMgr::State resMgr;
  // BundleNaming's rules, built from the configuration on first use.
  std::optional<BundleNameRules> bundleNameRules;
  // Where BundleDataConfig reads the configuration texts, and the file-to-bundle map read.
  BundleDataConfig::ConfigSource configSource;
  std::optional<BundleDataConfig::FileToBundleMap> luaFileMap;
  // BundleEditor's packing rules "bundle", read on first use.
  std::optional<std::vector<BundleDataSetting>> packingRules;
};

}  // namespace ashen
