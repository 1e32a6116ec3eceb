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
void CheckDelOldRes() { GameVersion::checkDelOldRes(ResourceModule::DocumentFiles()); }
void CleanHotUpdateRes(bool needDelDynRes) {
  GameVersion::CleanHotUpdateRes(needDelDynRes, ResourceModule::DocumentFiles());
}
bool IsDynChanged() { return FileVersionList::IsDynChanged; }

}  // namespace

const lua::ClassInfo& LuaClassOf(const GameVersion*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&GameVersion::LocalVersion>("LocalVersion"),
      lua::StaticProperty<&GameVersion::InAppVersion>("InAppVersion"),
      lua::StaticProperty<&GameVersion::RemoteVersion>("RemoteVersion"),
      lua::StaticProperty<&GameVersion::PreReleaseVersion>("PreReleaseVersion"),
      lua::StaticProperty<&GameVersion::BackgroundPreVersion>("BackgroundPreVersion"),
      lua::StaticProperty<&GameVersion::UpdateType>("UpdateType"),
      lua::StaticProperty<&GameVersion::IsWhiteDevice>("IsWhiteDevice"),
      lua::StaticProperty<&GameVersion::Country>("Country"),
      lua::StaticProperty<&GameVersion::FormalServer>("FormalServer"),
      lua::StaticProperty<&GameVersion::RaceId>("RaceId"),
      lua::StaticProperty<&GameVersion::ServerId>("ServerId"),
      lua::StaticProperty<&GameVersion::retryCount>("retryCount"),
      lua::StaticProperty<&GameVersion::prePercent>("prePercent"),
      lua::StaticProperty<&GameVersion::IsFirstCheck>("IsFirstCheck"),
      lua::StaticProperty<&GameVersion::_isWindowsOrEditor>("_isWindowsOrEditor"),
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
