#include "resource/loader_manager.h"

#include <algorithm>
#include <chrono>

#include "base/log.h"
#include "platform/audio/audio_clip.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "resource/asset_loader.h"
#include "resource/obj_pool.h"
#include "resource/res_mgr.h"

namespace ashen {

std::int32_t LoaderManager::FRAME = 0;
std::int32_t LoaderManager::NextRequestUID = 1;

namespace {

constexpr std::size_t kAssetLoadersPerType = 2;
constexpr std::size_t kFontLoaders = 1;
constexpr std::size_t kBundleLoaders = 5;

}  // namespace

LoaderManager& LoaderManager::Instance() {
  static LoaderManager manager;
  return manager;
}

std::int32_t LoaderManager::GetNextRequestUID() { return NextRequestUID++; }

void LoaderManager::init() {
  if (!ResMgr::IsReadDirect()) initPool();
}

void LoaderManager::initPool() {
  auto& pool = ObjPool::Instance();
  pool.initialize<AssetLoader<render::Texture>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<bundle::SceneObjectTemplate>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<render::SkeletonData>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<render::Sprite>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<render::SpriteAtlas>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<audio::AudioClip>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<render::Material>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<bundle::TextAsset>>(kAssetLoadersPerType);
  pool.initialize<AssetLoader<render::Font>>(kFontLoaders);
  pool.initialize<AssetBundleLoader>(kBundleLoaders);
}

void LoaderManager::update() {
  ++FRAME;
  if (waitQueue_.empty()) return;
  currentPopCount_ = 0;
  startLoadTime_ = now();
  do {
    const auto loader = std::move(waitQueue_.front());
    waitQueue_.erase(waitQueue_.begin());
    loader->load();
    ++currentPopCount_;
  } while (!waitQueue_.empty() && currentPopCount_ < MAX_LOADED_ASSET_BUNDLE_NUMBER_PER_FRAME &&
           now() - startLoadTime_ < LOAD_TIME_LIMIT_PER_FRAME);
}

void LoaderManager::dispose() {
  allAssetLoaderMap_.clear();
  allAssetBundleLoaderMap_.clear();
  waitQueue_.clear();
  assetRequestUIDMap_.clear();
  assetBundleRequestUIDMap_.clear();
  ObjPool::Instance().clearAll();
}

void LoaderManager::setClock(Clock clock) { clock_ = std::move(clock); }

double LoaderManager::now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<AssetBundleLoader> LoaderManager::createAssetBundleLoader(std::string_view bundleName,
                                                                          ResourceLoadMethod method,
                                                                          AssetBundleLoader::BundleCallback callback,
                                                                          std::int32_t& requestUID, bool isStatic,
                                                                          bool needMd5) {
  auto loader = ObjPool::Instance().pop<AssetBundleLoader>();
  loader->BundleName.assign(bundleName);
  loader->LoadMethod = method;
  loader->IsStatic = isStatic;
  loader->NeedMd5 = needMd5;
  requestUID = GetNextRequestUID();
  loader->bindRequest(requestUID, std::move(callback));
  return loader;
}

void LoaderManager::addAssetLoader(const std::shared_ptr<BaseAssetLoader>& loader) {
  if (!allAssetLoaderMap_.tryEmplace(loader->AssetPath, loader)) {
    Log::Error("{0}", "Asset:" + loader->AssetPath + "不应重复添加Loader,请检查代码流程!");
    return;
  }
  loader->load();
}

void LoaderManager::addAssetBundleLoader(const std::shared_ptr<AssetBundleLoader>& loader) {
  if (!allAssetBundleLoaderMap_.tryEmplace(loader->BundleName, loader)) {
    Log::Error("{0}", "Asset:" + loader->BundleName + "不应重复添加Loader,请检查代码流程!");
    return;
  }
  if (loader->LoadMethod == ResourceLoadMethod::SYNC_WITH_QUEUE) {
    waitQueue_.push_back(loader);
  } else {
    loader->load();
  }
}

bool LoaderManager::removeAssetLoader(const BaseAssetLoader& loader) {
  const auto found = allAssetLoaderMap_.find(loader.AssetPath);
  if (found == allAssetLoaderMap_.end() || found->second.get() != &loader) {
    Log::Error("{0}", "找不到AssetPath:" + loader.AssetPath + "的加载器,移除失败，请检查代码流程!");
    return false;
  }
  allAssetLoaderMap_.erase(found);
  return true;
}

bool LoaderManager::removeAssetBundleLoader(const AssetBundleLoader& loader) {
  const auto found = allAssetBundleLoaderMap_.find(loader.BundleName);
  if (found == allAssetBundleLoaderMap_.end() || found->second.get() != &loader) {
    Log::Error("{0}", "找不到AssetBundle:" + loader.BundleName + "的加载器,移除失败，请检查代码流程!");
    return false;
  }
  allAssetBundleLoaderMap_.erase(found);
  return true;
}

std::shared_ptr<BaseAssetLoader> LoaderManager::getAssetLoader(std::string_view assetPath) const {
  const auto found = allAssetLoaderMap_.find(assetPath);
  return found == allAssetLoaderMap_.end() ? nullptr : found->second;
}

std::shared_ptr<AssetBundleLoader> LoaderManager::getAssetBundleLoader(std::string_view bundleName) const {
  const auto found = allAssetBundleLoaderMap_.find(bundleName);
  return found == allAssetBundleLoaderMap_.end() ? nullptr : found->second;
}

void LoaderManager::removeFromQueue(const AssetBundleLoader& loader) {
  std::erase_if(waitQueue_, [&loader](const auto& queued) { return queued.get() == &loader; });
}

void LoaderManager::addAssetRequestUID(std::int32_t requestUID, std::string_view assetPath) {
  if (!assetRequestUIDMap_.tryEmplace(requestUID, assetPath)) {
    Log::Error("重复添加相同Asset请求UID:{0},添加Asset请求UID失败!", requestUID);
  }
}

void LoaderManager::removeAssetRequestUID(std::int32_t requestUID, std::string_view) {
  if (!assetRequestUIDMap_.erase(requestUID)) Log::Error("未添加Asset请求UID:{0},移除Asset请求UID失败!", requestUID);
}

void LoaderManager::addAssetBundleRequestUID(std::int32_t requestUID, std::string_view bundleName) {
  if (!assetBundleRequestUIDMap_.tryEmplace(requestUID, bundleName)) {
    Log::Error("重复添加相同AssetBundle请求UID:{0},添加AssetBundle请求UID失败!", requestUID);
  }
}

void LoaderManager::removeAssetBundleRequestUID(std::int32_t requestUID, std::string_view) {
  if (!assetBundleRequestUIDMap_.erase(requestUID)) {
    Log::Error("未添加AssetBundle请求UID:{0},移除AssetBundle请求UID失败!", requestUID);
  }
}

bool LoaderManager::cancelAssetRequest(std::int32_t requestUID) {
  if (requestUID == 0) return true;
  const auto found = assetRequestUIDMap_.find(requestUID);
  if (found == assetRequestUIDMap_.end()) return false;
  const auto loader = getAssetLoader(found->second);
  return loader && loader->cancelRequest(requestUID);
}

bool LoaderManager::cancelAssetBundleRequest(std::int32_t requestUID) {
  if (requestUID == 0) return true;
  const auto found = assetBundleRequestUIDMap_.find(requestUID);
  if (found == assetBundleRequestUIDMap_.end()) return false;
  const auto loader = getAssetBundleLoader(found->second);
  return loader && loader->cancelRequest(requestUID);
}

}  // namespace ashen
