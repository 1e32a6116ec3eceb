// The Lua surface of GameVersion: the version files, the update check and its state. The
// pre-release downloader is the one the flow keeps for the announced pre-release; Lua reads it.
#include "hotupdate/game_version.h"

#include "hotupdate/file_version_list.h"
#include "hotupdate/hot_update_flow.h"
#include "hotupdate/pre_release_downloader.h"
#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// Lua clears the device's own folders.
void CheckDelOldRes() { GameVersion::checkDelOldRes(UpdateFiles::Local()); }
void CleanHotUpdateRes(bool needDelDynRes) { GameVersion::CleanHotUpdateRes(needDelDynRes, UpdateFiles::Local()); }
bool IsDynChanged() { return FileVersionList::shared().IsDynChanged; }

}  // namespace

const lua::ClassInfo& LuaClassOf(const GameVersion*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticField<&GameVersion::state, &GameVersion::State::LocalVersion>("LocalVersion"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::InAppVersion>("InAppVersion"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::RemoteVersion>("RemoteVersion"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::PreReleaseVersion>("PreReleaseVersion"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::BackgroundPreVersion>("BackgroundPreVersion"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::UpdateType>("UpdateType"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::IsWhiteDevice>("IsWhiteDevice"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::Country>("Country"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::FormalServer>("FormalServer"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::RaceId>("RaceId"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::ServerId>("ServerId"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::retryCount>("retryCount"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::prePercent>("prePercent"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::IsFirstCheck>("IsFirstCheck"),
      lua::StaticField<&GameVersion::state, &GameVersion::State::_isWindowsOrEditor>("_isWindowsOrEditor"),
      lua::StaticProperty<&IsDynChanged>("IsDynChanged"),
      lua::StaticProperty<&HotUpdateFlow::PreDownloader>("PreDownloader"),
      lua::Function<&GameVersion::initVars>("initVars"),
      lua::Function<&GameVersion::ReInitVars>("ReInitVars"),
      lua::Function<&GameVersion::SetLocalVersion>("SetLocalVersion"),
      lua::Function<&GameVersion::setTransferVersion>("setTransferVersion"),
      lua::Function<&GameVersion::SetLocalVersionList>("SetLocalVersionList"),
      lua::Function<&GameVersion::SaveLocalDynVerList>("SaveLocalDynVerList"),
      lua::Function<&GameVersion::saveVersionInfo>("saveVersionInfo"),
      lua::Function<&CheckDelOldRes>("checkDelOldRes"),
      lua::Function<&CleanHotUpdateRes>("CleanHotUpdateRes"),
      lua::Function<&GameVersion::CleanHotUpdateStatus>("CleanHotUpdateStatus"),
      lua::Function<&GameVersion::DynamicResVersion>("DynamicResVersion"),
      lua::Function<&GameVersion::CheckUpdate>("CheckUpdate"),
      lua::Function<&GameVersion::BackCheckVersion>("BackCheckVersion"),
      lua::Function<&GameVersion::ResetTrackState>("ResetTrackState"),
      lua::Function<&GameVersion::VersionHost>("VersionHost"),
      lua::Function<&GameVersion::VersionHostUrl>("VersionHostUrl"),
      lua::Function<&GameVersion::VersionListUrl>("VersionListUrl"),
      lua::Function<&GameVersion::IsWindows>("IsWindows"),
  };
  static constexpr lua::ClassInfo kClass{"GameVersion", kMembers};
  return kClass;
}

}  // namespace ashen
