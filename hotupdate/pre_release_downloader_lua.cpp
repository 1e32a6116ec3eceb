// The Lua surface of PreReleaseDownloader: what scripts read of the pre-release download that
// the update flow keeps in GameVersion.PreDownloader. The download and the transfer stay the
// flow's own: a script reads the versions and lists and asks what the flow would decide.
#include "hotupdate/pre_release_downloader.h"

#include <type_traits>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The flow fills the fields; Lua gets copies to read.
template <auto Field>
std::remove_cvref_t<decltype(std::declval<const PreReleaseDownloader&>().*Field)> read(
    const PreReleaseDownloader& downloader) {
  return downloader.*Field;
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const PreReleaseDownloader*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&PreReleaseDownloader::DirName>("DirName"),
      lua::StaticProperty<&PreReleaseDownloader::DirPath>("DirPath"),
      lua::StaticProperty<&PreReleaseDownloader::VersionFilePath>("VersionFilePath"),
      lua::StaticProperty<&PreReleaseDownloader::VersionListPath>("VersionListPath"),
      lua::StaticProperty<&PreReleaseDownloader::CheckPerFrame>("CheckPerFrame"),
      lua::Function<&PreReleaseDownloader::ClearCacheDir>("ClearCacheDir"),
      lua::Property<&read<&PreReleaseDownloader::RemoteVersion>>("RemoteVersion"),
      lua::Property<&read<&PreReleaseDownloader::LocalVersion>>("LocalVersion"),
      lua::Property<&read<&PreReleaseDownloader::Local>>("Local"),
      lua::Property<&read<&PreReleaseDownloader::InApp>>("InApp"),
      lua::Property<&read<&PreReleaseDownloader::Remote>>("Remote"),
      lua::Property<&read<&PreReleaseDownloader::RemoteVersionListContent>>("RemoteVersionListContent"),
      lua::Property<&read<&PreReleaseDownloader::NeedDownloadFiles>>("NeedDownloadFiles"),
      lua::Property<&PreReleaseDownloader::Transferred>("Transferred"),
      lua::Method<&PreReleaseDownloader::VersionHostUrl>("VersionHostUrl"),
      lua::Method<&PreReleaseDownloader::VersionListUrl>("VersionListUrl"),
      lua::Method<&PreReleaseDownloader::NeedDownloadPreRelease>("NeedDownloadPreRelease"),
      lua::Method<&PreReleaseDownloader::NeedTransfer>("NeedTransfer"),
  };
  static constexpr lua::ClassInfo kClass{"PreReleaseDownloader", kMembers};
  return kClass;
}

}  // namespace ashen
