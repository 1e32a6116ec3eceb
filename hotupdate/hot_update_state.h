// HotUpdateState: what the hot-update subsystem keeps between calls for one run of the client.
// The client owns it and makes it anew on a restart (RunStateOwner); the Lua-visible statics of
// GameVersion, HULoading and FileVersionList are its fields.
#pragma once

#include <memory>
#include <optional>

#include "hotupdate/file_version_list.h"
#include "hotupdate/game_version.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"

namespace ashen {

class PreReleaseDownloader;

struct HotUpdateState {
  GameVersion::State gameVersion;
  HULoading::State loading;
  FileVersionList::Shared fileVersionList;
  // HotUpdateFlow's downloader for the announced pre-release, made when first asked for.
  std::shared_ptr<PreReleaseDownloader> preReleaseDownloader;
  // LoadingTip's language, chosen when first needed.
  std::optional<LoadingTip::Choice> tipLanguage;
  // Whether the run has said that the package ships no version-list keys.
  bool unsignedListsNoted = false;
};

}  // namespace ashen
