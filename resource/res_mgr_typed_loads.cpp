/*
 * Loads assets by path and type through the AssetBundleManager, and turns a load's exception into
 * a log line and a null result. The typed loads share loadOrReport and differ in the asset type,
 * the message and its severity; GetPrefab and LoadShaderVariant call the manager directly, so an
 * exception reaches their caller. Before a manager exists, loads give null and log nothing.
 * Unloading goes to LoadedSAssets, by the type and path of the load.
 */
#include <exception>
#include <filesystem>
#include <system_error>
#include <string>
#include <utility>

#include "base/log.h"
#include "platform/audio/audio_clip.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/log/engine_log.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/shader_variant_collection.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "resource/asset_bundle_manager.h"
#include "resource/loaded_s_assets.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {

namespace {

// The asset as T, or none after `report` has been given the exception's text.
template <typename T, typename Report>
std::shared_ptr<T> loadOrReport(std::string_view path, Report report) {
  try {
    AssetBundleManager* manager = ResMgr::assetBundleManager();
    // Null from here is not reported, whether there is no manager or GetAsset itself gave null;
    // only a thrown std::exception reaches report.
    return manager != nullptr ? manager->GetAsset<T>(path, false) : nullptr;
  } catch (const std::exception& error) {
    report(error.what());
    return nullptr;
  }
}

template <typename T>
std::shared_ptr<T> loadOrWarn(std::string_view path, std::string_view failure) {
  // Capturing by reference is fine because loadOrReport calls the lambda before it returns. The
  // joined text is an argument rather than the format, so braces in a path are printed as they
  // stand.
  return loadOrReport<T>(path, [&](std::string_view) { Log::Warning("{0}", std::string(failure) + std::string(path)); });
}

template <typename T>
std::shared_ptr<T> loadOrError(std::string_view path, std::string_view failure) {
  return loadOrReport<T>(path, [&](std::string_view) { Log::Error("{0}", std::string(failure) + std::string(path)); });
}

// Shows who asked for a prefab that failed to load (set by app/).
std::function<void(std::string_view path)>& scriptStackReporter() {
  // Created on first use, so it exists however early the setter runs. It stays empty until then.
  static std::function<void(std::string_view path)> reporter;
  return reporter;
}

}  // namespace

void ResMgr::SetScriptStackReporter(std::function<void(std::string_view path)> reporter) {
  scriptStackReporter() = std::move(reporter);
}

// Unlike LoadPrefabSync, this lets the manager's exceptions through and never calls the script
// stack reporter.
std::shared_ptr<bundle::SceneObjectTemplate> ResMgr::GetPrefab(std::string_view path) {
  AssetBundleManager* manager = assetBundleManager();
  return manager != nullptr ? manager->GetAsset<bundle::SceneObjectTemplate>(path, false) : nullptr;
}

std::shared_ptr<bundle::SceneObjectTemplate> ResMgr::LoadPrefabSync(std::string_view path) {
  return loadOrReport<bundle::SceneObjectTemplate>(path, [&](std::string_view) {
    // An empty std::function tests false. Calling one would throw std::bad_function_call out of
    // the handler that is reporting the failure.
    if (const auto& report = scriptStackReporter()) report(path);
    Log::Error("{0}", "load prefab fail: " + std::string(path));
  });
}

std::shared_ptr<render::Sprite> ResMgr::GetSingleSprite(std::string_view spritePath) {
  return loadOrReport<render::Sprite>(spritePath, [&](std::string_view) {
    log::EngineLog::Write(log::LogKind::Warning, "Load Sprite Failed:spritePath=" + std::string(spritePath));
  });
}

std::shared_ptr<render::Sprite> ResMgr::LoadSpriteSync(std::string_view spritePath) {
  return loadOrError<render::Sprite>(spritePath, "Load Sprite Failed:spriteName=");
}

std::shared_ptr<render::Texture> ResMgr::LoadTextureSync(std::string_view path) {
  return loadOrError<render::Texture>(path, "Load texture fail: ");
}

std::shared_ptr<render::Font> ResMgr::LoadFontSync(std::string_view path) {
  return loadOrWarn<render::Font>(path, "load font fail: ");
}

std::shared_ptr<render::SpriteAtlas> ResMgr::LoadSpriteAtlasSync(std::string_view path) {
  return loadOrWarn<render::SpriteAtlas>(path, "load atlas fail: ");
}

std::shared_ptr<audio::AudioClip> ResMgr::LoadClipSync(std::string_view path) {
  return loadOrWarn<audio::AudioClip>(path, "load clip fail: ");
}

std::shared_ptr<render::Material> ResMgr::LoadMaterialSync(std::string_view path) {
  return loadOrWarn<render::Material>(path, "load Material fail: ");
}

std::shared_ptr<render::SkeletonData> ResMgr::LoadSpineSync(std::string_view path) {
  return loadOrWarn<render::SkeletonData>(path, "load SkeletonData fail: ");
}

std::shared_ptr<bundle::TextAsset> ResMgr::LoadTextAsset(std::string_view path) {
  // The only load here that also logs the exception's own text, as a second line at error level.
  return loadOrReport<bundle::TextAsset>(path, [&](std::string_view what) {
    Log::Warning("{0}", "load Text fail: " + std::string(path));
    Log::Error("{0}", std::string(what));
  });
}

// The manager picks the sprite out of the atlas. The warning names the sprite but not the atlas.
std::shared_ptr<render::Sprite> ResMgr::GetSprite(std::string_view atlasPath, std::string_view spriteName) {
  try {
    AssetBundleManager* manager = assetBundleManager();
    return manager != nullptr ? manager->LoadSpriteSync(atlasPath, spriteName) : nullptr;
  } catch (const std::exception&) {
    Log::Warning("{0}", "load sprite fail: " + std::string(spriteName));
    return nullptr;
  }
}

// An empty result can mean a failed load as well as a text without content, so callers cannot tell
// the two apart by size.
codec::Bytes ResMgr::LoadTextBytes(std::string_view path, bool needDispose) {
  const auto text = LoadTextAsset(path);
  if (!text) return {};
  // The local shared pointer still holds the asset after the release, so its bytes can be read on
  // the next line.
  if (needDispose) LoadedSAssets::Release<bundle::TextAsset>(path);
  return text->bytes();
}

// The name is relative to the data folder: "items.bin" is loaded as "Data/items.bin". The shared
// flag decides whether the asset is released after the read.
codec::Bytes ResMgr::LoadGameData(std::string_view path) {
  return LoadTextBytes("Data/" + std::string(path), state().NeedDisposeLua);
}

// What is deleted is the file of the whole bundle, so the other assets packed in it are affected
// too.
void ResMgr::DeleteAsset(std::string_view assetPath) {
  DeleteDocFile(ResourceModule::BundlesPathRelative() + GetBundleName(assetPath));
}

std::shared_ptr<render::Sprite> ResMgr::GLoadSprite(std::string_view) { return nullptr; }

std::shared_ptr<render::ShaderVariantCollection> ResMgr::LoadShaderVariant(std::string_view path) {
  if (assetBundleManager() == nullptr) return nullptr;
  if (auto collection = assetBundleManager()->GetAsset<render::ShaderVariantCollection>(path, false)) return collection;
  // A null first result leads to deleting the bundle's file and one more attempt, whose result is
  // final. An exception from the first attempt leaves the function before anything is deleted.
  DeleteAsset(path);
  return assetBundleManager()->GetAsset<render::ShaderVariantCollection>(path, false);
}

// The document copy wins whatever UseDocFiles says. The in-app path is returned without a check
// that the file exists, so the result is never empty; on iOS "intro.mp4" gives ProductPath
// followed by "Bundles/iOS/intro.mp4".
std::string ResMgr::LoadVideoURL(std::string_view path) {
  const std::string relative = ResourceModule::BundlesPathRelative() + std::string(path);
  const std::string document = ResourceModule::DocumentPath() + relative;
  std::error_code ec;
  if (std::filesystem::is_regular_file(document, ec)) return document;
  return ResourceModule::ProductPath() + relative;
}

void ResMgr::UnloadBundle(std::string_view bundleName) {
  if (AssetBundleManager* manager = assetBundleManager()) manager->UnloadBundle(bundleName);
}

void ResMgr::LoadBundleAllAsset(std::string_view bundleName) {
  AssetBundleManager* manager = assetBundleManager();
  // Does nothing in the editor or before a manager exists.
  if (Util::IsEditor() || manager == nullptr) return;
  if (const auto bundle = manager->LoadBundleSync(bundleName, false, false)) bundle->LoadAllObjects();
}

// Each release names the type its load used, so UnloadObject pairs with the prefab loads and
// UnloadSpine with LoadSpineSync.
void ResMgr::UnloadObject(std::string_view path) { LoadedSAssets::Release<bundle::SceneObjectTemplate>(path); }
void ResMgr::UnloadSprite(std::string_view path) { LoadedSAssets::Release<render::Sprite>(path); }
void ResMgr::UnloadTexure(std::string_view path) { LoadedSAssets::Release<render::Texture>(path); }
void ResMgr::UnloadMaterial(std::string_view path) { LoadedSAssets::Release<render::Material>(path); }
void ResMgr::UnloadSpine(std::string_view path) { LoadedSAssets::Release<render::SkeletonData>(path); }

}  // namespace ashen
