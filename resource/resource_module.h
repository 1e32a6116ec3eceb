// ResourceModule: the two roots every relative content path can live under, and the lookup that
// decides which copy is read. The document location (the writable data folder, where the hot
// update installs files) wins over the in-app location (the packed content) whenever it holds
// the file and the document lookup is enabled.
//
// The roots are computed once at start-up from the build platform (Application::platformName()):
// "Android" content is read from an application package through the packed-asset reader, with
// in-app addresses of the "jar:" form; "Windows" and "MacOS" content from a plain folder.
// After start-up the roots do not change, so the readers may be called from any thread; the
// setters belong to start-up and to Lua on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/bytes.h"
#include "platform/fs/update_files.h"
#include "platform/lua/class_info.h"

namespace ashen {

enum class GetResourceFullPathType : std::int32_t {
  Invalid = 0,    // found nowhere
  InApp = 1,      // found only in the in-app location, or the document location was not consulted
  InDocument = 2  // found in the document location
};

// Client.GetResourceFullPathType: the values by name, as the integers the lookup gives Lua.
const lua::ClassInfo& GetResourceFullPathTypeLuaValues();

class ResourceModule {
 public:
  // Build platform names, and the folder all bundles live under.
  static constexpr std::string_view kAndroid = "Android";
  static constexpr std::string_view kIOS = "iOS";
  static constexpr std::string_view kMacOS = "MacOS";
  static constexpr std::string_view kWindows = "Windows";
  static constexpr std::string_view kBundlesFolder = "Bundles";
  // Editor-only locations, kept for Lua; never consulted by the player.
  static constexpr std::string_view kEditorBundlesPath = "AssetBundles/Bundles";
  static constexpr std::string_view kEditorProductPath = "Product";
  static constexpr std::string_view kEditorToolsPath = "Generator/Tools";

  // The single instance; the first call stores `simulate` and computes the roots.
  static ResourceModule& Instance(bool simulate);
  // Computes the roots below from the build platform and DocumentPath.
  static void InitResourcePath();

  // Roots. DocumentPath starts as the persistent data folder followed by "/".
  static const std::string& DocumentPath();
  static void SetDocumentPath(std::string path);
  static const std::string& DocumentPathWithProtocol();
  static const std::string& ProductPath();
  static const std::string& ProductPathWithProtocol();
  static const std::string& ApplicationPath();
  // "Bundles/" + build platform name + "/".
  static const std::string& BundlesPathRelative();
  static const std::string& DocBundlePath();
  static void SetDocBundlePath(std::string path);
  // The file system that every write to the document folder goes through: the machine's own,
  // unless a test puts a faulty one in its place (null puts the machine's back).
  static files::UpdateFiles& DocumentFiles();
  static void SetDocumentFiles(files::UpdateFiles* files);
  // When true (the default), every lookup consults the document location first.
  static bool UseDocFiles();
  static void SetUseDocFiles(bool use);
  static bool GetIsSimulateHotUpdate();

  static std::string GetBuildPlatformName();
  // True for Android content: in-app files are then read through the packed-asset reader.
  static bool IsInAppPackaged();
  static std::string GetFileProtocol();
  // The persistent data folder, without the trailing "/".
  static std::string GetAppDataPath();

  // The lookup: the document copy when the document location is consulted (UseDocFiles or
  // includeDocument) and holds the file, else the in-app copy, else Invalid with fullPath empty.
  static GetResourceFullPathType GetResourceFullPath(std::string_view relativePath, bool withFileProtocol,
                                                     std::string& fullPath, bool includeDocument);
  // The found path of the plain lookup (no protocol, no forced document lookup), or "".
  static std::string GetResourceFullPath(std::string_view relativePath);
  static bool ContainsResourceUrl(std::string_view relativePath);
  // Both set `url` whether or not the file exists.
  static bool TryGetDocumentResourceUrl(std::string_view relativePath, bool withFileProtocol, std::string& url);
  static bool TryGetInAppStreamingUrl(std::string_view relativePath, bool withFileProtocol, std::string& url);

  // In-app reads.
  static bool IsStreamingAssetsExists(std::string_view relativePath);
  // None when the in-app file does not exist.
  static std::optional<codec::Bytes> LoadSyncFromStreamingAssets(std::string_view relativePath);
  // The whole file at `fullPath`. A missing or unreadable file is logged as an error and gives
  // none.
  static std::optional<codec::Bytes> ReadAllBytes(const std::string& fullPath);

  // The module lives for the process; its handles in Lua never read as destroyed.
  std::weak_ptr<const void> weak_from_this() const { return lifetime_; }

 private:
  ResourceModule() = default;

  std::shared_ptr<const void> lifetime_ = std::make_shared<char>();
};

const lua::ClassInfo& LuaClassOf(const ResourceModule*);

}  // namespace ashen
