/*
 * Gathers the resource layer's Lua class descriptions into two fixed lists for registration. The
 * entries are functions rather than descriptions, so each description is obtained by calling its
 * entry.
 */
#include "resource/resource_lua_classes.h"

#include "platform/lua/stack.h"
#include "resource/asset_bundle_manager.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_data_setting.h"
#include "resource/bundle_editor.h"
#include "resource/file_tool.h"
#include "resource/hash_util.h"
#include "resource/res_mgr.h"
#include "resource/resource_load_method.h"
#include "resource/resource_module.h"
#include "resource/stream.h"
#include "resource/util.h"

namespace ashen {

lua::ClassList ResourceToolLuaClasses() {
  // Static, so that a list pointing into the table stays valid after the return.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Util>,
      &lua::ClassOf<FileTool>,
      &lua::ClassOf<HashUtil>,
      &lua::ClassOf<Stream>,
  };
  return kClasses;
}

lua::ClassList ResourceLuaClasses() {
  // The two enumerations are listed through their own functions, since their values have no class
  // for ClassOf to name.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<ResourceModule>,
      &lua::ClassOf<ResMgr>,
      &lua::ClassOf<AssetBundleManager>,
      &GetResourceFullPathTypeLuaValues,
      &ResourceLoadMethodLuaValues,
      &lua::ClassOf<BundleDataConfig>,
      &lua::ClassOf<BundleEditor>,
      &lua::ClassOf<BundleDataSetting>,
  };
  return kClasses;
}

}  // namespace ashen
