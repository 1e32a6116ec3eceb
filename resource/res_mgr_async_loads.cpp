#include <exception>
#include <string>

#include "base/log.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "resource/asset_bundle_manager.h"
#include "resource/asset_loader.h"
#include "resource/res_mgr.h"

namespace ashen {

namespace {

template <typename T>
void loadAsync(std::string_view path, ResMgr::Callback<T> callback, bool isStatic) {
  if (ResMgr::assetBundleManager() == nullptr) {
    if (callback) callback(nullptr);
    return;
  }
  ResMgr::assetBundleManager()->GetAssetAsync<T>(path, std::move(callback), isStatic);
}

// The warning is its text followed by `subject`, put together only when a load fails: a request
// that succeeds builds no text.
template <typename T>
std::int32_t loadWithMethod(std::string_view path, ResMgr::Callback<T> callback, ResourceLoadMethod method,
                            std::string_view warning, std::string_view subject) {
  try {
    if (ResMgr::assetBundleManager() == nullptr) return 0;
    return ResMgr::assetBundleManager()->GetAssetWithLoadMethod<T>(path, std::move(callback), method, false);
  } catch (const std::exception&) {
    Log::Warning("{0}", std::string(warning).append(subject));
    return 0;
  }
}

}  // namespace

void ResMgr::LoadFontAsync(std::string_view path, Callback<render::Font> callback) {
  loadAsync<render::Font>(path, std::move(callback), false);
}

void ResMgr::LoadSpriteAtlasAsync(std::string_view path, Callback<render::SpriteAtlas> callback, bool isStatic) {
  loadAsync<render::SpriteAtlas>(path, std::move(callback), isStatic);
}

void ResMgr::LoadPrefabAsync(std::string_view path, Callback<bundle::SceneObjectTemplate> callback, bool isStatic) {
  loadAsync<bundle::SceneObjectTemplate>(path, std::move(callback), isStatic);
}

engine::Routine ResMgr::LoadPrefab(std::string path) {
  // The template stays cached with its hand-out; the caller reads it from the cache.
  GetPrefab(path);
  co_return;
}

engine::Routine ResMgr::LoadPrefabCoAsync(std::string path, Callback<bundle::SceneObjectTemplate>) {
  if (assetBundleManager() == nullptr) co_return;
  co_await assetBundleManager()->LoadBundleCoAsync(GetBundleName(path));
}

std::int32_t ResMgr::LoadTextureWithLoadMethod(std::string_view path, Callback<render::Texture> callback,
                                               ResourceLoadMethod method) {
  return loadWithMethod<render::Texture>(path, std::move(callback), method, "Load texture sync with Queue fail: ", path);
}

std::int32_t ResMgr::LoadSpineWithLoadMethod(std::string_view path, Callback<render::SkeletonData> callback,
                                             ResourceLoadMethod method) {
  return loadWithMethod<render::SkeletonData>(path, std::move(callback), method, "load SkeletonData fail: ", path);
}

std::int32_t ResMgr::LoadSpriteAtlasWithLoadMethod(std::string_view path, Callback<render::SpriteAtlas> callback,
                                                   ResourceLoadMethod method) {
  return loadWithMethod<render::SpriteAtlas>(path, std::move(callback), method, "load atlas fail: ", path);
}

std::int32_t ResMgr::LoadMaterialWithLoadMethod(std::string_view path, Callback<render::Material> callback,
                                                ResourceLoadMethod method) {
  return loadWithMethod<render::Material>(path, std::move(callback), method, "load Material fail: ", path);
}

std::int32_t ResMgr::LoadPrefabWithLoadMethod(std::string_view path, Callback<bundle::SceneObjectTemplate> callback,
                                              ResourceLoadMethod method) {
  return loadWithMethod<bundle::SceneObjectTemplate>(path, std::move(callback), method, "load Prefab fail: ", path);
}

std::int32_t ResMgr::LoadSpriteWithLoadMethod(std::string_view atlasPath, std::string_view spriteName,
                                              Callback<render::Sprite> callback, ResourceLoadMethod method) {
  if (auto cached = LoadedSAssets::Get<render::Sprite>(spriteName)) {
    if (callback) callback(cached);
    return 0;
  }
  auto inner = [atlasPath = std::string(atlasPath), spriteName = std::string(spriteName),
                callback = std::move(callback)](const std::shared_ptr<render::SpriteAtlas>& atlas) {
    auto sprite = atlas ? atlas->GetSprite(spriteName) : nullptr;
    if (sprite) LoadedSAssets::Add(spriteName, sprite, GetBundleName(atlasPath));
    if (callback) callback(sprite);
  };
  return loadWithMethod<render::SpriteAtlas>(atlasPath, std::move(inner), method,
                                             "load sprite fail: ", spriteName);
}

}  // namespace ashen
