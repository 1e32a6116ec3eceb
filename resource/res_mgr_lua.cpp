// The Lua surface of ResMgr. The routines (LoadPrefab, LoadPrefabCoAsync, DownloadImage) come to
// Lua not yet started; a script starts them on a component, usually Main's instance. The reads
// and writes of content files take names that must stay inside the document and in-app folders.
#include "resource/res_mgr.h"

#include "resource/asset_bundle_manager.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/filesystem_path_stack.h"
#include "platform/lua/lua_table.h"
#include "hotupdate/background/download_manager.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/shader_variant_collection.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "platform/ui/n_texture.h"
#include "resource/bundle_naming.h"
#include "resource/lua_callbacks.h"

namespace ashen {
namespace {

template <typename T, void (*Load)(std::string_view, ResMgr::Callback<T>, bool)>
void loadAsync(std::string_view path, ResMgr::Callback<T> callback, bool isStatic) {
  Load(path, reportingErrors(std::move(callback)), isStatic);
}

void loadFontAsync(std::string_view path, ResMgr::Callback<render::Font> callback) {
  ResMgr::LoadFontAsync(path, reportingErrors(std::move(callback)));
}

template <typename T, std::int32_t (*Load)(std::string_view, ResMgr::Callback<T>, ResourceLoadMethod)>
std::int32_t loadQueued(std::string_view path, ResMgr::Callback<T> callback, ResourceLoadMethod method) {
  return Load(path, reportingErrors(std::move(callback)), method);
}

std::int32_t loadSpriteQueued(std::string_view atlasPath, std::string_view spriteName,
                              ResMgr::Callback<render::Sprite> callback, ResourceLoadMethod method) {
  return ResMgr::LoadSpriteWithLoadMethod(atlasPath, spriteName, reportingErrors(std::move(callback)), method);
}

// The callback is never called, so the routine is not given it: a routine Lua keeps unstarted
// then holds nothing of Lua.
engine::Routine loadPrefabCoAsync(std::string path, const ResMgr::Callback<bundle::SceneObjectTemplate>& /*unused*/) {
  return ResMgr::LoadPrefabCoAsync(std::move(path), {});
}

// The two modules served by loaders of their own have no chunk among the game's sources.
codec::Bytes getLuaFile(std::string_view moduleName) {
  if (moduleName == XLuaMgr::kUtilityModule || moduleName == XLuaMgr::kDebuggerCoreModule) return {};
  return ResMgr::GetLuaFile(moduleName);
}

// The chunks of a Lua archive run in the client's Lua environment.
void runChunk(codec::ByteView chunk) { XLuaMgr::Instance().ExecuteScript("chunk", chunk); }

void doPreloadLua(std::string_view prefix, std::string_view relativePath) {
  ResMgr::doPreloadLua(prefix, relativePath, runChunk);
}

void loadLuaZip(std::string_view prefix, const std::string& fullPath) { ResMgr::loadLuaZip(prefix, fullPath, runChunk); }

template <auto F>
constexpr auto InContent = lua::WithNames<lua::ContentName, F>;

// Packing rules cross by value: a script's copy cannot change the rules in force.
std::vector<BundleDataSetting> bundleSettings() {
  const std::span<const BundleDataSetting> settings = ResMgr::GetBundleSetting();
  return {settings.begin(), settings.end()};
}
BundleDataSetting bundleSettingOf(std::string_view assetPath) { return ResMgr::GetBundleSetting(assetPath); }
BundleDataSetting bundlePackStrategy(std::string_view lowerPath) { return ResMgr::GetBundlePackStrategy(lowerPath); }

// nil has no asset name.
std::optional<std::string> getAssetName(std::optional<std::string_view> assetPath) {
  if (!assetPath) return std::nullopt;
  return ResMgr::GetAssetName(*assetPath);
}

bool isExcludePath(const std::vector<std::string>& list, std::string_view path) {
  const std::vector<std::string_view> prefixes(list.begin(), list.end());
  return ResMgr::IsExcludePath(prefixes, path);
}

// The path lists, for IsExcludePath.
template <const auto& List>
std::vector<std::string> pathList() {
  return {List.begin(), List.end()};
}


// ---- Background downloads ----

using GameEngine::Download::DownloadManager;
using GameEngine::Download::DownloadTaskInfo;

// The speed text reaches Lua through the event queue.
void initDownTask() {
  ResMgr::InitDownTask([](const std::string& event, const std::string& text) { XLuaEvent::CallEvent(event, {text}); });
}

void taskEnqueue(const lua::LuaTable& taskInfo) {
  ResMgr::TaskEnqueue(DownloadTaskInfo{
      .saveName = taskInfo.Get<std::string>("saveName"),
      .bundleName = taskInfo.Get<std::optional<std::string>>("bundleName").value_or(""),
      .resUrl = taskInfo.Get<std::string>("resUrl"),
      .md5 = taskInfo.Get<std::optional<std::string>>("md5").value_or(""),
      .totalSize = taskInfo.Get<std::optional<std::int32_t>>("totalSize").value_or(-1),
      .errorCount = taskInfo.Get<std::optional<std::int32_t>>("errorCount").value_or(1),
      .callback = taskInfo.Get<std::function<void(bool)>>("callback"),
      .process = taskInfo.Get<std::function<void(const std::string&, double)>>("process"),
  });
}

// A Lua callback on its way to the Lua loader hook, which is handed the Lua function itself.
struct LuaResCallback {
  std::shared_ptr<const lua::LuaFunction> function;
  void operator()(const std::string& text) const { function->Call(text); }
};

void downLoadResByLua(const std::string& resPath, std::optional<lua::LuaFunction> cb) {
  if (!cb) return ResMgr::DownLoadResByLua(resPath, nullptr);
  ResMgr::DownLoadResByLua(resPath, LuaResCallback{std::make_shared<const lua::LuaFunction>(std::move(*cb))});
}

// The callback passes its one text on unchanged, so it serves as the forwarding callable too.
void setLuaLoadResFun(std::optional<lua::LuaFunction> loader) {
  if (!loader) return ResMgr::SetLuaLoadResFun(nullptr);
  ResMgr::SetLuaLoadResFun([loader = std::make_shared<const lua::LuaFunction>(std::move(*loader))](
                               const std::string& resPath, const DownloadManager::ResCallback& cb,
                               const DownloadManager::ResCallback&) {
    const LuaResCallback* callback = cb.target<LuaResCallback>();
    if (callback == nullptr) return loader->Call(resPath);
    loader->Call(resPath, *callback->function, *callback->function);
  });
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const ResMgr*) {
  static constexpr lua::Member kMembers[] = {
      // Content files.
      lua::Function<InContent<&ResMgr::LoadFileBytes>>("LoadFileBytes"),
      lua::Function<InContent<&ResMgr::LoadInAppFileBytes>>("LoadInAppFileBytes"),
      lua::Function<InContent<&ResMgr::LoadAndUnzipFile>>("LoadAndUnzipFile"),
      lua::Function<InContent<&ResMgr::LoadAndUnzipInAppFile>>("LoadAndUnzipInAppFile"),
      lua::Function<InContent<&ResMgr::ReadDocFile>>("ReadDocFile"),
      lua::Function<InContent<&ResMgr::WriteDocFile>>("WriteDocFile"),
      lua::Function<InContent<&ResMgr::DeleteDocFile>>("DeleteDocFile"),
      lua::Function<&ResMgr::GetDocPath>("GetDocPath"),
      lua::Function<&ResMgr::GetStreamingPath>("GetStreamingPath"),
      lua::Function<&ResMgr::GetBuildPlatformName>("GetBuildPlatformName"),
      lua::Function<&ResMgr::ExistsAssetsBundle>("ExistsAssetsBundle"),
      lua::Function<&ResMgr::GetLocalVersion>("GetLocalVersion"),
      lua::Function<&ResMgr::GetPackageVersion>("GetPackageVersion"),
      lua::Function<&ResMgr::GetLocalStage>("GetLocalStage"),
      lua::Function<&ResMgr::GetPackageStage>("GetPackageStage"),
      lua::Function<&ResMgr::IsBiggerThan>("IsBiggerThan"),
      lua::Function<&ResMgr::SetFileSearchStrategy>("SetFileSearchStrategy"),
      lua::Function<&ResMgr::IsReadDirect>("IsReadDirect"),
      lua::Function<&ResMgr::IsFormal>("IsFormal"),
      // Lua sources.
      lua::StaticField<&ResMgr::state, &ResMgr::State::NeedDisposeLua>("NeedDisposeLua"),
      // The manager of this run of the resources; a handle kept past a reload reads as destroyed.
      lua::StaticProperty<&ResMgr::assetBundleManager>("assetBundleManager"),
      lua::StaticField<&ResMgr::state, &ResMgr::State::pbFile>("pbFile"),
      lua::Function<&getLuaFile>("GetLuaFile"),
      lua::Function<&ResMgr::LoadLuaText>("LoadLuaText"),
      lua::Function<&doPreloadLua>("doPreloadLua"),
      lua::Function<&loadLuaZip>("loadLuaZip"),
      lua::Function<&ResMgr::UpdateNet>("UpdateNet"),
      lua::Function<&ResMgr::GetPbFile>("GetPbFile"),
      // Typed loads and releases.
      lua::Function<&ResMgr::GetPrefab>("GetPrefab"),
      lua::Function<&ResMgr::LoadPrefabSync>("LoadPrefabSync"),
      lua::Function<&ResMgr::GetSingleSprite>("GetSingleSprite"),
      lua::Function<&ResMgr::LoadSpriteSync>("LoadSpriteSync"),
      lua::Function<&ResMgr::LoadTextureSync>("LoadTextureSync"),
      lua::Function<&ResMgr::LoadFontSync>("LoadFontSync"),
      lua::Function<&ResMgr::LoadSpriteAtlasSync>("LoadSpriteAtlasSync"),
      lua::Function<&ResMgr::LoadClipSync>("LoadClipSync"),
      lua::Function<&ResMgr::LoadMaterialSync>("LoadMaterialSync"),
      lua::Function<&ResMgr::LoadSpineSync>("LoadSpineSync"),
      lua::Function<&ResMgr::LoadTextAsset>("LoadTextAsset"),
      lua::Function<&ResMgr::GetSprite>("GetSprite"),
      lua::Function<&ResMgr::LoadTextBytes>("LoadTextBytes"),
      lua::Function<&ResMgr::LoadGameData>("LoadGameData"),
      lua::Function<&ResMgr::DeleteAsset>("DeleteAsset"),
      lua::Function<&ResMgr::GLoadSprite>("GLoadSprite"),
      lua::Function<&ResMgr::LoadShaderVariant>("LoadShaderVariant"),
      lua::Function<&ResMgr::LoadVideoURL>("LoadVideoURL"),
      lua::Function<&ResMgr::LoadBundleAllAsset>("LoadBundleAllAsset"),
      lua::Function<&ResMgr::UnloadBundle>("UnloadBundle"),
      lua::Function<&ResMgr::UnloadObject>("UnloadObject"),
      lua::Function<&ResMgr::UnloadSprite>("UnloadSprite"),
      lua::Function<&ResMgr::UnloadTexure>("UnloadTexure"),
      lua::Function<&ResMgr::UnloadMaterial>("UnloadMaterial"),
      lua::Function<&ResMgr::UnloadSpine>("UnloadSpine"),
      // Pictures.
      lua::Function<&ResMgr::GetTexture2DByFullPath>("GetTexture2DByFullPath"),
      lua::Function<&ResMgr::GetImage>("GetImage"),
      lua::Function<&ResMgr::DownloadImage>("DownloadImage"),
      // Asynchronous and queued loads.
      lua::Function<&loadFontAsync>("LoadFontAsync"),
      lua::Function<&loadAsync<render::SpriteAtlas, &ResMgr::LoadSpriteAtlasAsync>>("LoadSpriteAtlasAsync"),
      lua::Function<&loadAsync<bundle::SceneObjectTemplate, &ResMgr::LoadPrefabAsync>>("LoadPrefabAsync"),
      lua::Function<&ResMgr::LoadPrefab>("LoadPrefab"),
      lua::Function<&loadPrefabCoAsync>("LoadPrefabCoAsync"),
      lua::Function<&loadQueued<render::Texture, &ResMgr::LoadTextureWithLoadMethod>>("LoadTextureWithLoadMethod"),
      lua::Function<&loadQueued<render::SkeletonData, &ResMgr::LoadSpineWithLoadMethod>>("LoadSpineWithLoadMethod"),
      lua::Function<&loadQueued<render::SpriteAtlas, &ResMgr::LoadSpriteAtlasWithLoadMethod>>(
          "LoadSpriteAtlasWithLoadMethod"),
      lua::Function<&loadQueued<render::Material, &ResMgr::LoadMaterialWithLoadMethod>>("LoadMaterialWithLoadMethod"),
      lua::Function<&loadQueued<bundle::SceneObjectTemplate, &ResMgr::LoadPrefabWithLoadMethod>>(
          "LoadPrefabWithLoadMethod"),
      lua::Function<&loadSpriteQueued>("LoadSpriteWithLoadMethod"),
      lua::Function<&ResMgr::CancelAssetRequest>("CancelAssetRequest"),
      lua::Function<&ResMgr::CancelAssetBundleRequest>("CancelAssetBundleRequest"),
      // Document files.
      lua::Function<InContent<&ResMgr::CopyFile>>("CopyFile"),
      lua::Function<InContent<&ResMgr::CopyFileToDoc>>("CopyFileToDoc"),
      lua::Function<InContent<&ResMgr::CopyDocFile>>("CopyDocFile"),
      lua::Function<InContent<&ResMgr::MoveDocFile>>("MoveDocFile"),
      // Background downloads.
      lua::Function<&initDownTask>("InitDownTask"),
      lua::Function<&ResMgr::SetTaskCore>("SetTaskCore"),
      lua::Function<&taskEnqueue>("TaskEnqueue"),
      lua::Function<&ResMgr::TaskUpdateOrder>("TaskUpdateOrder"),
      lua::Function<&ResMgr::ReStartDown>("ReStartDown"),
      lua::Function<&ResMgr::StopDown>("StopDown"),
      lua::Function<&downLoadResByLua>("DownLoadResByLua"),
      lua::Function<&setLuaLoadResFun>("SetLuaLoadResFun"),
      lua::Function<&ResMgr::SetLuaGetAssetFullName>("SetLuaGetAssetFullName"),
      lua::Function<&ResMgr::GetAssetFullName>("GetAssetFullName"),
      lua::Function<&ResMgr::ClearDownloadMgr>("ClearDownloadMgr"),
      // Bundle naming.
      lua::Function<&ResMgr::GetBundleName>("GetBundleName"),
      lua::Function<&getAssetName>("GetAssetName"),
      lua::Function<&bundleSettings, &bundleSettingOf>("GetBundleSetting"),
      lua::Function<&bundlePackStrategy>("GetBundlePackStrategy"),
      lua::Function<&ResMgr::transBundleName>("transBundleName"),
      lua::Function<&ResMgr::GetBundleOffset>("GetBundleOffset"),
      lua::Function<&isExcludePath>("IsExcludePath"),
      lua::StaticProperty<&pathList<BundleNaming::ExcludeBuild>>("ExcludeBuild"),
      lua::StaticProperty<&pathList<BundleNaming::EncodeMd5>>("EncodeMd5"),
      lua::StaticProperty<&pathList<BundleNaming::ExcludeOffset>>("ExcludeOffset"),
  };
  static constexpr lua::ClassInfo kClass{"ResMgr", kMembers};
  return kClass;
}

}  // namespace ashen
