#include "resource/res_mgr.h"

#include <filesystem>

#include "base/log.h"
#include "platform/fs/safe_content_path.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "resource/version_numbers.h"

namespace ashen {
namespace {

std::string textOf(const std::optional<codec::Bytes>& bytes) {
  return bytes ? std::string(codec::AsText(*bytes)) : std::string();
}

std::optional<std::string> unzipped(const std::optional<codec::Bytes>& bytes) {
  if (!bytes) return std::nullopt;
  return Util::Unzip(*bytes);
}

std::string documentFile(std::string_view relativePath) {
  return ResourceModule::DocumentPath() + std::string(relativePath);
}

}  // namespace

std::optional<codec::Bytes> ResMgr::LoadFileBytes(std::string_view relativePath, bool containDocFiles) {
  Log::Debug("relPath: {0}", relativePath);
  std::string fullPath;
  switch (ResourceModule::GetResourceFullPath(relativePath, false, fullPath, containDocFiles)) {
    case GetResourceFullPathType::InDocument:
      Log::Debug("fullPath: {0}", fullPath);
      return ResourceModule::ReadAllBytes(fullPath);
    case GetResourceFullPathType::InApp:
      return ResourceModule::LoadSyncFromStreamingAssets(relativePath);
    case GetResourceFullPathType::Invalid:
      break;
  }
  return std::nullopt;
}

std::optional<codec::Bytes> ResMgr::LoadInAppFileBytes(std::string_view relativePath) {
  return ResourceModule::LoadSyncFromStreamingAssets(relativePath);
}

std::optional<std::string> ResMgr::LoadAndUnzipFile(std::string_view relativePath) {
  return unzipped(LoadFileBytes(relativePath, false));
}

std::optional<std::string> ResMgr::LoadAndUnzipInAppFile(std::string_view relativePath) {
  return unzipped(LoadInAppFileBytes(relativePath));
}

std::optional<codec::Bytes> ResMgr::ReadDocFile(std::string_view relativePath) {
  const std::string path = documentFile(relativePath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return ResourceModule::ReadAllBytes(path);
}

bool ResMgr::WriteDocFile(std::string_view relativePath, codec::ByteView bytes) {
  const auto target = files::SafeContentPath::WritableTarget(ResourceModule::DocumentPath(), relativePath);
  if (target && !ResourceModule::DocumentFiles().WriteWhole(*target, std::as_bytes(bytes))) return true;
  Log::Error("WriteDocFile could not write {0}", documentFile(relativePath));
  return false;
}

void ResMgr::DeleteDocFile(std::string_view relativePath) { Util::DeleteFile(documentFile(relativePath)); }

std::string ResMgr::GetDocPath() { return ResourceModule::DocumentPath(); }
std::string ResMgr::GetStreamingPath() { return ResourceModule::ProductPath(); }
std::string ResMgr::GetBuildPlatformName() { return ResourceModule::GetBuildPlatformName(); }

bool ResMgr::ExistsAssetsBundle(std::string_view relativePath) {
  return ResourceModule::IsStreamingAssetsExists(relativePath);
}

std::string ResMgr::GetLocalVersion() { return textOf(LoadFileBytes(VERSION_FILENAME, true)); }
std::string ResMgr::GetPackageVersion() { return textOf(LoadInAppFileBytes(VERSION_FILENAME)); }
std::string ResMgr::GetLocalStage() { return textOf(LoadFileBytes(STAGE_FILENAME, true)); }
std::string ResMgr::GetPackageStage() { return textOf(LoadInAppFileBytes(STAGE_FILENAME)); }

bool ResMgr::IsBiggerThan(std::string_view a, std::string_view b) {
  return ParseVersionNumbers(a) > ParseVersionNumbers(b);
}

void ResMgr::SetFileSearchStrategy() {
  std::string ignored;
  if (ResourceModule::GetResourceFullPath(VERSION_FILENAME, false, ignored, true) == GetResourceFullPathType::InApp) {
    Log::Info("只有内部文件, UseDocFiles: false");
    return;
  }
  if (GetLocalStage() == GetPackageStage() && IsBiggerThan(GetLocalVersion(), GetPackageVersion())) {
    Log::Info("外部版本大, UseDocFiles: true");
  } else {
    Log::Info("外部版本小, UseDocFiles: false");
  }
}

}  // namespace ashen
