#include "hotupdate/hotupdate_lua_classes.h"

#include "hotupdate/background/download_manager.h"
#include "hotupdate/download_task.h"
#include "hotupdate/downloader.h"
#include "hotupdate/file_version.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_binder.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/pre_release_downloader.h"
#include "hotupdate/ui_alert.h"
#include "hotupdate/ui_hot_update.h"
#include "hotupdate/update_type.h"
#include "hotupdate/version.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList HotUpdateLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<GateConfig>,
      &lua::ClassOf<Version>,
      &UpdateTypeLuaValues,
      &lua::ClassOf<GameVersion>,
      &lua::ClassOf<PreReleaseDownloader>,
      &lua::ClassOf<FileVersion>,
      &lua::ClassOf<Orvane::Downloader>,
      &lua::ClassOf<Orvane::DownloadTask>,
      &lua::ClassOf<GameEngine::Download::DownloadManager>,
      &lua::ClassOf<HULoading>,
      &lua::ClassOf<UI_HotUpdate>,
      &lua::ClassOf<UI_Alert>,
      &lua::ClassOf<HotUpdateBinder>,
      &lua::ClassOf<LoadingTip>,
  };
  return kClasses;
}

}  // namespace ashen
