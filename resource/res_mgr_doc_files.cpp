#include <filesystem>
#include <string>
#include <system_error>

#include "base/log.h"
#include "platform/fs/safe_content_path.h"
#include "resource/copy_rules.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"

namespace ashen {

void ResMgr::CopyFile(std::string_view relativePath) {
  const std::string target = ResourceModule::DocumentPath() + std::string(relativePath);
  Log::Debug("copyFile: {0} -> {1}", std::string(relativePath), target);
  if (const auto bytes = LoadInAppFileBytes(relativePath)) WriteDocFile(relativePath, *bytes);
}

void ResMgr::CopyFileToDoc(std::string_view inAppPath, std::string_view targetPath) {
  const auto bytes = LoadInAppFileBytes(inAppPath);
  if (!bytes) {
    Log::Warning("CopyFileToDoc: file_not_exist");
    return;
  }
  WriteDocFile(targetPath, *bytes);
}

void ResMgr::CopyDocFile(std::string_view sourcePath, std::string_view targetPath) {
  const auto bytes = ReadDocFile(sourcePath);
  if (!bytes) {
    Log::Warning("CopyDocFile: file_not_exist");
    return;
  }
  WriteDocFile(targetPath, *bytes);
}

void ResMgr::MoveDocFile(std::string_view sourcePath, std::string_view targetPath) {
  namespace fs = std::filesystem;
  const fs::path source = ResourceModule::DocumentPath() + std::string(sourcePath);
  const fs::path target = ResourceModule::DocumentPath() + std::string(targetPath);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    Log::Warning("MoveDocFile: file_not_exist");
    return;
  }
  if (PlanCopy("MoveDocFile", source, target) == CopyPlan::AlreadyThere) return;
  // The move replaces the target in one step: there is no moment without either file.
  const auto checked = files::SafeContentPath::WritableTarget(ResourceModule::DocumentPath(), targetPath);
  const std::error_code error = checked ? ResourceModule::DocumentFiles().Move(source, *checked)
                                        : std::make_error_code(std::errc::permission_denied);
  if (error) Log::Error("MoveDocFile could not move {0} to {1}: {2}", source.string(), target.string(), error.message());
}

}  // namespace ashen
