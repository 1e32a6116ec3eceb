// ResMgr: the resource facade that the client and Lua load everything through. Its operations
// are grouped by concern, each group in its own source file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"
#include "resource/bundle_data_setting.h"

namespace ashen::bundle {
class Bundle;
}

namespace ashen {

class AssetBundleManager;
class ISAsset;

class ResMgr {
 public:
  // ---- Content files and the file search strategy (res_mgr.cpp) ----
  // Relative paths resolve through ResourceModule: the document copy first, then the in-app one.

  static constexpr std::string_view VERSION_FILENAME = "version.txt";
  static constexpr std::string_view STAGE_FILENAME = "stage";

  // The document copy when the document location is consulted (UseDocFiles or containDocFiles)
  // and holds the file, else the in-app copy; none when neither exists.
  static std::optional<codec::Bytes> LoadFileBytes(std::string_view relativePath, bool containDocFiles);
  static std::optional<codec::Bytes> LoadInAppFileBytes(std::string_view relativePath);
  // The gzip-compressed file as UTF-8 text (LoadFileBytes without the forced document lookup, or
  // the in-app copy); none when the file is missing or not gzip.
  static std::optional<std::string> LoadAndUnzipFile(std::string_view relativePath);
  static std::optional<std::string> LoadAndUnzipInAppFile(std::string_view relativePath);

  static std::optional<codec::Bytes> ReadDocFile(std::string_view relativePath);
  // Creates missing folders; true once the file is written.
  static bool WriteDocFile(std::string_view relativePath, codec::ByteView bytes);
  static void DeleteDocFile(std::string_view relativePath);
  static std::string GetDocPath();
  static std::string GetStreamingPath();
  static std::string GetBuildPlatformName();
  static bool ExistsAssetsBundle(std::string_view relativePath);

  // The texts of "version.txt" and "stage", untrimmed: the current copy (the document one when
  // it exists) and the packed one. Empty when the file is missing.
  static std::string GetLocalVersion();
  static std::string GetPackageVersion();
  static std::string GetLocalStage();
  static std::string GetPackageStage();

  // Whether version text a is strictly greater than b, comparing the three numbers in turn.
  static bool IsBiggerThan(std::string_view a, std::string_view b);
  // The launch-time classification of the installed content against the packed content. It
  // only logs; UseDocFiles keeps its value.
  static void SetFileSearchStrategy();
  // Assets are read straight from a source tree only in the editor, which this player is not.
  static bool IsReadDirect() { return false; }
  static bool IsFormal() { return false; }

  // ---- Bundles: the manager's lifetime and the cache's references (res_mgr_bundles.cpp) ----

  // The one bundle manager; none before Init and after DisposeAll.
  static std::unique_ptr<AssetBundleManager> assetBundleManager;

  // Creates the manager (which reads the manifest) and points the packing configuration at the
  // configuration bundle. Again after DisposeAll, the manifest is read anew.
  static void Init();
  // Closes every bundle, empties the asset caches, and drops the manager, the configuration
  // bundle and the packing rules read from it.
  static void DisposeAll();
  // Once per frame: the manager's frame work.
  static void Update();
  // Real time since start-up, the clock of every reference record.
  static double RealtimeSinceStartup();

  // The bundle and each of its dependencies gain one reference; the entry is recorded with it.
  static void RetainBundle(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry);
  // The bundle and each of its dependencies lose one reference.
  static void ReleaseBundle(std::string_view bundleName);
  // Records the entry with the bundle, whose references its loader took already.
  static void RetainBundleAsset(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry);

  // The configuration bundle "confs", opened on first use (wrapped form, document copy first)
  // and kept until DisposeAll; none when it cannot be opened.
  static std::shared_ptr<bundle::Bundle> GetConfBundle();

  // ---- Bundle naming, as BundleNaming computes it (res_mgr_bundles.cpp) ----

  static std::string GetBundleName(std::string_view assetPath);
  static std::string GetAssetName(std::string_view assetPath);
  static std::span<const BundleDataSetting> GetBundleSetting();
  static const BundleDataSetting& GetBundleSetting(std::string_view assetPath);
  static const BundleDataSetting& GetBundlePackStrategy(std::string_view lowerPath);
  static std::string transBundleName(std::string_view text);
  static std::int32_t GetBundleOffset(std::string_view bundleName);
  static bool IsExcludePath(std::span<const std::string_view> list, std::string_view path);

  // ---- Lua sources: modules, raw files, archives and the protocol schema (res_mgr_lua_sources.cpp) ----
  // Module and file names are relative to the Lua folders: a name that is absolute or holds a
  // ".." part is refused (not found), so no name reaches a path outside them.

  // Whether text reads for Lua give back their cache reference right after reading.
  static bool NeedDisposeLua;
  // The protocol schema last read from a Lua archive; none until one held it.
  static std::optional<codec::Bytes> pbFile;

  // The module's chunk, from the text asset "LDt/<name>.bytes"; empty when it has none, and at
  // once for the two modules served by loaders of their own.
  static codec::Bytes GetLuaFile(std::string_view moduleName);
  // The raw file "Lua/<name>.lua", the document copy first.
  static std::optional<codec::Bytes> LoadLuaText(std::string_view name);
  // Runs the archive "Lua/<relative path>" (the document copy first) when it exists.
  static void doPreloadLua(std::string_view prefix, std::string_view relativePath);
  // Runs every chunk of the wrapped zip archive in archive order and keeps its protocol schema.
  // Any failure ends the run with one warning; the chunks already run keep their effects.
  static void loadLuaZip(std::string_view prefix, const std::string& fullPath);
  // Replaces the document's "Lua/clientNet.zip" with the decoded Base64 text; raises on text
  // that is not Base64 and when the file cannot be written.
  static void UpdateNet(std::string_view base64);
  static std::optional<codec::Bytes> GetPbFile() { return pbFile; }

 private:
  static std::shared_ptr<bundle::Bundle> ConfBundle;
  // The typed facade's text read: the text asset's bytes, empty when missing.
  static codec::Bytes ReadTextAsset(std::string_view assetPath, bool dispose);
};

const lua::ClassInfo& LuaClassOf(const ResMgr*);

}  // namespace ashen
