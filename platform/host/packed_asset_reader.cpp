#include "platform/host/packed_asset_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/codec/zip_reader.h"
#include "platform/engine/application.h"
#include "platform/log/engine_log.h"
#include "platform/host/stored_zip_entries.h"

namespace ashen::host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPackageAssetsFolder = "assets/";

std::string normalised(std::string_view relativePath) {
  std::string path(relativePath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Packages list their folders as entries too ("assets/Lua/"); only files are assets.
bool namesAFile(std::string_view path) { return !path.empty() && !path.ends_with('/'); }

std::optional<codec::Bytes> readWholeFile(const fs::path& file) {
  // A folder opens as a stream of "unknown" length; only regular files are read.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  codec::Bytes bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (in.gcount() != size) return std::nullopt;
  return bytes;
}

// The in-app location as last opened. libzip archives are not safe for concurrent reads, so
// every use of the package holds the lock.
class InAppLocation {
 public:
  static InAppLocation& Instance() {
    static InAppLocation location;
    return location;
  }

  bool Exists(const std::string& path) {
    if (!namesAFile(path)) return false;
    std::lock_guard lock(mutex_);
    refresh();
    if (package_) return package_->Contains(std::string(kPackageAssetsFolder) + path);
    std::error_code ec;
    return isFolder_ && fs::is_regular_file(opened_ / path, ec);
  }

  std::optional<codec::Bytes> Read(const std::string& path) {
    if (!namesAFile(path)) return std::nullopt;
    std::lock_guard lock(mutex_);
    refresh();
    if (package_) return package_->Read(std::string(kPackageAssetsFolder) + path);
    if (!isFolder_) return std::nullopt;
    return readWholeFile(opened_ / path);
  }

  std::optional<PackedAssetReader::InPlace> Locate(const std::string& path) {
    if (!namesAFile(path)) return std::nullopt;
    std::lock_guard lock(mutex_);
    refresh();
    if (package_) {
      // Listed once per opened package: the directory does not change while it is in use.
      if (!storedEntries_) storedEntries_ = ListStoredZipEntries(opened_);
      const auto found = storedEntries_->find(std::string(kPackageAssetsFolder) + path);
      if (found == storedEntries_->end()) return std::nullopt;
      return PackedAssetReader::InPlace{opened_, found->second.offset, found->second.size};
    }
    std::error_code ec;
    const fs::path file = opened_ / path;
    if (!isFolder_ || !fs::is_regular_file(file, ec)) return std::nullopt;
    return PackedAssetReader::InPlace{file, 0, fs::file_size(file, ec)};
  }

 private:
  void refresh() {
    const fs::path& wanted = engine::Application::streamingAssetsPath();
    if (hasOpened_ && wanted == opened_) return;
    hasOpened_ = true;
    opened_ = wanted;
    package_.reset();
    storedEntries_.reset();
    std::error_code ec;
    isFolder_ = fs::is_directory(wanted, ec);
    if (isFolder_) return;
    package_ = codec::ZipReader::OpenFile(wanted);
    if (!package_) {
      log::EngineLog::Write(log::LogKind::Error,
                               "PackedAssetReader: the in-app location " + wanted.string() +
                                   " is neither a folder nor an application package");
    }
  }

  std::mutex mutex_;
  bool hasOpened_ = false;
  fs::path opened_;
  bool isFolder_ = false;
  std::optional<codec::ZipReader> package_;
  std::optional<std::map<std::string, FileRange, std::less<>>> storedEntries_;
};

}  // namespace

bool PackedAssetReader::isAssetExists(std::string_view relativePath) {
  return InAppLocation::Instance().Exists(normalised(relativePath));
}

std::optional<codec::Bytes> PackedAssetReader::getAssetBytes(std::string_view relativePath) {
  return InAppLocation::Instance().Read(normalised(relativePath));
}

std::optional<PackedAssetReader::InPlace> PackedAssetReader::getAssetInPlace(std::string_view relativePath) {
  return InAppLocation::Instance().Locate(normalised(relativePath));
}

}  // namespace ashen::host
