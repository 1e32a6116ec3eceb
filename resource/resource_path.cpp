#include "resource/resource_path.h"

#include <filesystem>

#include "base/log.h"
#include "platform/host/packed_asset_reader.h"
#include "resource/file_tool.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> textOf(const std::optional<codec::Bytes>& bytes, bool unzip) {
  if (!bytes) return std::nullopt;
  if (unzip) return Util::Unzip(*bytes);
  return std::string(codec::AsText(*bytes));
}

std::optional<codec::Bytes> bytesOf(const std::optional<std::string>& fullPath) {
  if (!fullPath) return std::nullopt;
  return FileTool::ReadFile(*fullPath);
}

}  // namespace

std::string ResourcePath::UnsafePathInApp() const {
  return (ResourceModule::IsInAppPackaged() ? ResourceModule::ProductPathWithProtocol() : ResourceModule::ProductPath()) + RelativePath;
}

std::string ResourcePath::UnsafePathInDocument() const { return ResourceModule::DocumentPath() + RelativePath; }

std::optional<std::string> ResourcePath::PathInApp() const {
  if (ResourceModule::IsInAppPackaged()) {
    if (host::PackedAssetReader::isAssetExists(RelativePath)) return RelativePath;
    return std::nullopt;
  }
  std::string path = ResourceModule::ProductPath() + RelativePath;
  if (!isFile(path)) return std::nullopt;
  Log::Info("PathInApp: " + path);
  return path;
}

std::optional<std::string> ResourcePath::PathInDocument() const {
  std::string path = UnsafePathInDocument();
  if (!isFile(path)) return std::nullopt;
  return path;
}

std::optional<std::string> ResourcePath::CurrentPath() const {
  auto inDocument = PathInDocument();
  return inDocument ? inDocument : PathInApp();
}

std::optional<std::string> ResourcePath::DocumentContent() const { return GetFileContent(PathInDocument()); }
std::optional<std::string> ResourcePath::InAppContent() const { return inAppText(false); }
std::optional<std::string> ResourcePath::DocumentUnzipContent() const { return GetUnzipFileContent(PathInDocument()); }
std::optional<std::string> ResourcePath::InAppUnzipContent() const { return inAppText(true); }
std::optional<std::string> ResourcePath::DocumentMD5() const { return GetFileMD5(PathInDocument()); }

std::optional<std::string> ResourcePath::inAppText(bool unzip) const {
  if (ResourceModule::IsInAppPackaged()) return textOf(host::PackedAssetReader::getAssetBytes(RelativePath), unzip);
  return textOf(bytesOf(PathInApp()), unzip);
}

std::optional<std::string> ResourcePath::GetFileContent(const std::optional<std::string>& fullPath) {
  return textOf(bytesOf(fullPath), false);
}

std::optional<std::string> ResourcePath::GetUnzipFileContent(const std::optional<std::string>& fullPath) {
  return textOf(bytesOf(fullPath), true);
}

std::optional<std::string> ResourcePath::GetFileMD5(const std::optional<std::string>& fullPath) {
  if (!fullPath || !isFile(*fullPath)) return std::nullopt;
  return Util::md5file(*fullPath);
}

}  // namespace ashen
