// ResMgr: the resource facade that the client and Lua load everything through. Its operations
// are grouped by concern, each group in its own source file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hotupdate/background/download_settings.h"
#include "platform/codec/bytes.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"
#include "platform/web/web_request_options.h"
#include "resource/bundle_data_setting.h"
#include "resource/resource_load_method.h"

namespace ashen::engine {
class GameObject;
}

namespace ashen::ui {
class NTexture;
}

namespace ashen::audio {
class AudioClip;
}

namespace ashen::bundle {
class Bundle;
class SceneObjectTemplate;
class TextAsset;
}

namespace ashen::render {
class Font;
class Material;
class ShaderVariantCollection;
class SkeletonData;
class Sprite;
class SpriteAtlas;
class Texture;
}

namespace ashen::GameEngine::Download {
class DownloadManager;
struct DownloadTaskInfo;
}  // namespace ashen::GameEngine::Download

namespace ashen {

class AssetBundleManager;
class ISAsset;

class ResMgr {
 public:
  // What ResMgr keeps between calls, one set per run of the client, kept in ResourceState.
  struct State {
    // Out of line: the bundle manager is a complete type only in the sources.
    State();
    ~State();

    // The one bundle manager; none before Init and after DisposeAll.
    std::unique_ptr<AssetBundleManager> assetBundleManager;
    std::shared_ptr<bundle::Bundle> ConfBundle;
    // The protocol schema last read from a Lua archive; none until one held it.
    std::optional<codec::Bytes> pbFile;
    // Whether text loads for Lua and game data give back their hand-out right after reading.
    bool NeedDisposeLua = true;
    std::map<std::string, std::shared_ptr<render::Texture>, std::less<>> avatarFile;
    std::map<std::string, std::shared_ptr<ui::NTexture>, std::less<>> urlTextureList;
    // The background download manager, made by InitDownTask; shared so that a Lua callback
    // that clears it cannot pull it away from under its own call.
    std::shared_ptr<GameEngine::Download::DownloadManager> downloadManager;
    // How the next manager made by InitDownTask downloads.
    GameEngine::Download::DownloadSettings downloadSettings;
  };
  static State& state();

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

  // The one bundle manager; null before Init and after DisposeAll.
  static AssetBundleManager* assetBundleManager();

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

  // The module's chunk, from the text asset "LDt/<name>.bytes"; empty when it has none.
  static codec::Bytes GetLuaFile(std::string_view moduleName);
  // The raw file "Lua/<name>.lua", the document copy first.
  static std::optional<codec::Bytes> LoadLuaText(std::string_view name);
  // Runs one chunk of an archive in the Lua runtime; a Lua error is raised as an exception.
  using ChunkRunner = std::function<void(codec::ByteView chunk)>;
  // Runs the archive "Lua/<relative path>" (the document copy first) when it exists.
  static void doPreloadLua(std::string_view prefix, std::string_view relativePath, const ChunkRunner& run);
  // Runs every chunk of the wrapped zip archive in archive order and keeps its protocol schema.
  // Any failure ends the run with one warning; the chunks already run keep their effects.
  static void loadLuaZip(std::string_view prefix, const std::string& fullPath, const ChunkRunner& run);
  // Replaces the document's "Lua/clientNet.zip" with the decoded Base64 text; raises on text
  // that is not Base64 and when the file cannot be written.
  static void UpdateNet(std::string_view base64);
  static std::optional<codec::Bytes> GetPbFile() { return state().pbFile; }

  // ---- Queued requests (res_mgr_loaders.cpp) ----

  // True for 0 and for a request withdrawn now; false for a number that names no open request.
  // A cancelled request's callback is never called and it holds no reference.
  static bool CancelAssetRequest(std::int32_t requestUID);
  static bool CancelAssetBundleRequest(std::int32_t requestUID);

  // ---- Typed loads and releases (res_mgr_typed_loads.cpp) ----
  // Each load is one cache hand-out, given back by the matching release; a load that throws is
  // logged and gives none.

  template <typename T>
  using Callback = std::function<void(const std::shared_ptr<T>&)>;

  // Shows the Lua call stack that asked for a prefab whose load failed, before the failure is
  // logged; app/ connects it to the Lua runtime. None shows nothing.
  static void SetScriptStackReporter(std::function<void(std::string_view path)> reporter);

  // Exceptions propagate.
  static std::shared_ptr<bundle::SceneObjectTemplate> GetPrefab(std::string_view path);
  static std::shared_ptr<bundle::SceneObjectTemplate> LoadPrefabSync(std::string_view path);
  static std::shared_ptr<render::Sprite> GetSingleSprite(std::string_view spritePath);
  static std::shared_ptr<render::Sprite> LoadSpriteSync(std::string_view spritePath);
  static std::shared_ptr<render::Texture> LoadTextureSync(std::string_view path);
  static std::shared_ptr<render::Font> LoadFontSync(std::string_view path);
  static std::shared_ptr<render::SpriteAtlas> LoadSpriteAtlasSync(std::string_view path);
  static std::shared_ptr<audio::AudioClip> LoadClipSync(std::string_view path);
  static std::shared_ptr<render::Material> LoadMaterialSync(std::string_view path);
  static std::shared_ptr<render::SkeletonData> LoadSpineSync(std::string_view path);
  static std::shared_ptr<bundle::TextAsset> LoadTextAsset(std::string_view path);
  // The sprite cache is keyed by sprite name; a miss reads the atlas.
  static std::shared_ptr<render::Sprite> GetSprite(std::string_view atlasPath, std::string_view spriteName);
  // The text's bytes, empty when there is no such text; with needDispose the hand-out is given
  // back at once.
  static codec::Bytes LoadTextBytes(std::string_view path, bool needDispose);
  static codec::Bytes LoadGameData(std::string_view path);
  // Deletes the document copy of the asset's bundle.
  static void DeleteAsset(std::string_view assetPath);
  static std::shared_ptr<render::Sprite> GLoadSprite(std::string_view name);
  // The collection, from the in-app copy when the document copy of its bundle cannot serve it;
  // kept cached. The player compiles no shaders ahead of use, so warming has nothing to prepare.
  static std::shared_ptr<render::ShaderVariantCollection> LoadShaderVariant(std::string_view path);
  // Where the engine's video player reads the file: the document copy when it exists, else the
  // packed one. Videos are never packed into bundles.
  static std::string LoadVideoURL(std::string_view path);
  static void UnloadBundle(std::string_view bundleName);
  // Opens the bundle and reads every object in it, so later loads from it find them read.
  // The bundle is opened without a reference: it closes once idle. Nothing under the editor.
  static void LoadBundleAllAsset(std::string_view bundleName);

  static void UnloadObject(std::string_view path);
  static void UnloadSprite(std::string_view path);
  static void UnloadTexure(std::string_view path);
  static void UnloadMaterial(std::string_view path);
  static void UnloadSpine(std::string_view path);

  // ---- Asynchronous and queued loads (res_mgr_async_loads.cpp) ----
  // The asynchronous ones call back once, with none on failure. The queued ones return the
  // request number (0 when served at once or on failure) and call back only on success.

  static void LoadFontAsync(std::string_view path, Callback<render::Font> callback);
  static void LoadSpriteAtlasAsync(std::string_view path, Callback<render::SpriteAtlas> callback, bool isStatic);
  static void LoadPrefabAsync(std::string_view path, Callback<bundle::SceneObjectTemplate> callback, bool isStatic);
  // A routine that loads the template (one hand-out, given back by UnloadObject) and ends.
  static engine::Routine LoadPrefab(std::string path);
  // A routine that opens the template's bundle with its dependencies over frames and ends; the
  // template itself is not read, so nothing is handed out. The callback is not called.
  static engine::Routine LoadPrefabCoAsync(std::string path, Callback<bundle::SceneObjectTemplate> callback);

  static std::int32_t LoadTextureWithLoadMethod(std::string_view path, Callback<render::Texture> callback,
                                                ResourceLoadMethod method);
  static std::int32_t LoadSpineWithLoadMethod(std::string_view path, Callback<render::SkeletonData> callback,
                                              ResourceLoadMethod method);
  static std::int32_t LoadSpriteAtlasWithLoadMethod(std::string_view path, Callback<render::SpriteAtlas> callback,
                                                    ResourceLoadMethod method);
  static std::int32_t LoadMaterialWithLoadMethod(std::string_view path, Callback<render::Material> callback,
                                                 ResourceLoadMethod method);
  static std::int32_t LoadPrefabWithLoadMethod(std::string_view path, Callback<bundle::SceneObjectTemplate> callback,
                                               ResourceLoadMethod method);
  // A cached sprite name is served at once (0); otherwise the atlas is loaded queued and the
  // callback receives its sprite of that name, or none.
  static std::int32_t LoadSpriteWithLoadMethod(std::string_view atlasPath, std::string_view spriteName,
                                               Callback<render::Sprite> callback, ResourceLoadMethod method);

  // ---- Scene objects from templates (res_mgr_prefabs.cpp) ----

  // The template's hierarchy as new objects of the active scene (names, activity, local
  // transforms); null when the template cannot be loaded. The object keeps the template's
  // hand-out, given back by UnloadObject. Lua behaviours make their objects through it.
  static engine::GameObject* InstantiatePrefab(std::string_view path);

  // ---- Pictures from local files (res_mgr_pictures.cpp) ----

  // The picture file as a texture, decoded once and kept under its path; none when the file is
  // missing, empty or not a picture.
  static std::shared_ptr<render::Texture> GetTexture2DByFullPath(const std::string& fullPath);

  // ---- Pictures from the web (res_mgr_pictures.cpp) ----

  // An avatar or a banner is far below the cap, and a full-size picture arrives within the
  // time-out over a slow mobile link; a picture server silent for the stall limit has gone.
  static constexpr web::WebLimits kPictureLimits{
      .timeout = std::chrono::minutes(2), .maxBytes = 16u * 1024u * 1024u, .stallLimit = std::chrono::seconds(30)};

  // A routine that fetches the picture at the URL within kPictureLimits and keeps it under the
  // key for the UI; ends at once when the key is taken. A body that is not a picture (whatever
  // the status, or none when a limit ended the request) is logged and nothing is kept, so the
  // key can be downloaded again.
  static engine::Routine DownloadImage(std::string key, std::string url);
  // DownloadImage within other limits, for a caller that cannot wait out the picture limits.
  static engine::Routine DownloadImageWithin(std::string key, std::string url, web::WebLimits limits);
  // The picture downloaded under the key; none when there is none.
  static std::shared_ptr<ui::NTexture> GetImage(std::string_view key);

  // ---- Document files (res_mgr_doc_files.cpp) ----
  // Relative to the document location; targets are written with missing folders created.

  static void CopyFile(std::string_view relativePath);
  static void CopyFileToDoc(std::string_view inAppPath, std::string_view targetPath);
  static void CopyDocFile(std::string_view sourcePath, std::string_view targetPath);
  // Replaces an existing target; a move onto itself does nothing.
  static void MoveDocFile(std::string_view sourcePath, std::string_view targetPath);

  // ---- Background downloads, forwarded to the manager (res_mgr_downloads.cpp) ----
  // Without a manager they do nothing (GetAssetFullName gives none).

  // Makes a new manager with `downloadSettings`, its speed event sent through `sendEvent`;
  // the one before is disposed.
  static void InitDownTask(std::function<void(const std::string& event, const std::string& text)> sendEvent = {});
  static GameEngine::Download::DownloadManager* downloadManager();
  static void SetTaskCore(std::int32_t core, std::int32_t kbs);
  static void TaskEnqueue(GameEngine::Download::DownloadTaskInfo taskInfo);
  static void TaskUpdateOrder(const std::string& saveName, float timestamp, bool manualFirst);
  static void ReStartDown();
  static void StopDown();
  static void DownLoadResByLua(const std::string& resPath, std::function<void(const std::string&)> callback);
  static void SetLuaLoadResFun(std::function<void(const std::string& resPath, const std::function<void(const std::string&)>& cb,
                                                  const std::function<void(const std::string&)>& pass)>
                                   loader);
  static void SetLuaGetAssetFullName(std::function<std::optional<std::string>(const std::string& path)> fullPath);
  static std::optional<std::string> GetAssetFullName(const std::string& path);
  // Disposes the manager and drops it.
  static void ClearDownloadMgr();
};

const lua::ClassInfo& LuaClassOf(const ResMgr*);

}  // namespace ashen
