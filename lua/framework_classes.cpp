#include "lua/framework_classes.h"

#include "app/ks_game.h"
#include "app/main.h"
#include "hotupdate/download_task.h"
#include "hotupdate/downloader.h"
#include "hotupdate/file_version.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/pre_release_downloader.h"
#include "hotupdate/update_type.h"
#include "hotupdate/version.h"
#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "net/byte_buffer.h"
#include "net/network_manager.h"
#include "platform/bundle/bundle.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/lua/stack.h"
#include "resource/asset_bundle_manager.h"
#include "resource/file_tool.h"
#include "resource/hash_util.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "ui/fui_utils.h"

namespace ashen {

std::span<const ClassOfFunction> FrameworkClasses() {
  static constexpr ClassOfFunction kClasses[] = {
      &lua::ClassOf<Main>,
      &lua::ClassOf<KSGame>,
      &lua::ClassOf<Util>,
      &lua::ClassOf<FileTool>,
      &lua::ClassOf<HashUtil>,
      &lua::ClassOf<XLuaMgr>,
      &lua::ClassOf<LuaBehaviour>,
      &lua::ClassOf<XLuaEvent>,
      &lua::ClassOf<LuaAnimationEvent>,
      &lua::ClassOf<engine::GameObject>,
      &lua::ClassOf<engine::Component>,
      &lua::ClassOf<engine::Routine>,
      &lua::ClassOf<engine::RoutineHandle>,
      &lua::ClassOf<GateConfig>,
      &lua::ClassOf<Version>,
      &UpdateTypeLuaValues,
      &lua::ClassOf<GameVersion>,
      &lua::ClassOf<PreReleaseDownloader>,
      &lua::ClassOf<FileVersion>,
      &lua::ClassOf<Orvane::Downloader>,
      &lua::ClassOf<Orvane::DownloadTask>,
      &lua::ClassOf<HULoading>,
      &lua::ClassOf<ResourceModule>,
      &lua::ClassOf<ResMgr>,
      &lua::ClassOf<AssetBundleManager>,
      &lua::ClassOf<bundle::Bundle>,
      &lua::ClassOf<NetworkManager>,
      &lua::ClassOf<ByteBuffer>,
      &lua::ClassOf<FUIUtils>,
  };
  return kClasses;
}

}  // namespace ashen
