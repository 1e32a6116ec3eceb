#include "hotupdate/hotupdate_lua_classes.h"

#include "hotupdate/download_task.h"
#include "hotupdate/downloader.h"
#include "hotupdate/file_version.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/pre_release_downloader.h"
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
      &lua::ClassOf<HULoading>,
  };
  return kClasses;
}

}  // namespace ashen
