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
void CleanHotUpdateRes(bool needDelDynRes) { GameVersion::CleanHotUpdateRes(needDelDynRes, ResourceModule::DocumentFiles()); }
bool IsDynChanged() { return FileVersionList::shared().IsDynChanged; }

// A field of the run's GameVersion state, seen by Lua as a static of GameVersion.
template <auto M>
constexpr lua::Member Field(const char* name) {
  return lua::StaticField<&GameVersion::state, M>(name);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const GameVersion*) {
  static constexpr lua::Member kMembers[] = {
      Field<&GameVersion::State::LocalVersion>("LocalVersion"),
      Field<&GameVersion::State::InAppVersion>("InAppVersion"),
      Field<&GameVersion::State::RemoteVersion>("RemoteVersion"),
      Field<&GameVersion::State::PreReleaseVersion>("PreReleaseVersion"),
      Field<&GameVersion::State::BackgroundPreVersion>("BackgroundPreVersion"),
      Field<&GameVersion::State::UpdateType>("UpdateType"),
      Field<&GameVersion::State::IsWhiteDevice>("IsWhiteDevice"),
      Field<&GameVersion::State::Country>("Country"),
      Field<&GameVersion::State::FormalServer>("FormalServer"),
      Field<&GameVersion::State::RaceId>("RaceId"),
      Field<&GameVersion::State::ServerId>("ServerId"),
      Field<&GameVersion::State::retryCount>("retryCount"),
      Field<&GameVersion::State::prePercent>("prePercent"),
      Field<&GameVersion::State::IsFirstCheck>("IsFirstCheck"),
      Field<&GameVersion::State::_isWindowsOrEditor>("_isWindowsOrEditor"),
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
