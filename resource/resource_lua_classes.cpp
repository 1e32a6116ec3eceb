#include "resource/resource_lua_classes.h"

#include "platform/lua/stack.h"
#include "resource/asset_bundle_manager.h"
#include "resource/file_tool.h"
#include "resource/hash_util.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {

lua::ClassList ResourceToolLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Util>,
      &lua::ClassOf<FileTool>,
      &lua::ClassOf<HashUtil>,
  };
  return kClasses;
}

lua::ClassList ResourceLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<ResourceModule>,
      &lua::ClassOf<ResMgr>,
      &lua::ClassOf<AssetBundleManager>,
  };
  return kClasses;
}

}  // namespace ashen
