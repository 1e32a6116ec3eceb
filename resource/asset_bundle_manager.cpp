/*
 * Finds, opens, counts and closes asset bundles. Opened bundles are kept by name in
 * loadedBundles_, while bundleRefs_ separately counts their users, so opening alone takes no
 * reference. The synchronous path and the coroutine open dependencies before the bundle itself;
 * the callback path opens just the one named and shares a running open between callers. Init()
 * comes first, because dependency lists are read from the manifest and then cached. Update() must
 * run each frame: it drives the bundle system and closes bundles left idle.
 */
#include "resource/asset_bundle_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <span>
#include <utility>

#include "hotupdate/game_version.h"
#include "platform/audio/audio_clip.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/engine/engine.h"
#include "platform/host/packed_asset_reader.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "resource/bundle_data_config.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

using BundlePtr = AssetBundleManager::BundlePtr;

// The file format carries no name: a bundle takes the one it was opened under.
const BundlePtr& withName(const BundlePtr& bundle, std::string_view bundleName) {
  // Null passes through, so a failed open can be wrapped directly. The result is the same
  // reference that came in, so a temporary must be copied within its expression, as
  // LoadBundleFileSync() does by returning a value.
  if (bundle) bundle->SetName(std::string(bundleName));
  return bundle;
}

std::string relativeBundlePath(std::string_view bundleName) {
  return ResourceModule::BundlesPathRelative() + std::string(bundleName);
}

bool isFile(const std::string& path) {
  std::error_code ec;
  // With the error_code overload, a path that can't be examined counts as no file and doesn't
  // throw.
  return std::filesystem::is_regular_file(path, ec);
}

// A padded bundle the application package stores without compression opens in place, a range
// of the package file.
std::optional<AssetBundleManager::PaddedBundle::FileAt> packagedInPlace(std::string_view bundleName) {
  const auto inPlace = host::PackedAssetReader::getAssetInPlace(relativeBundlePath(bundleName));
  const auto offset = static_cast<std::uint64_t>(BundleNaming::GetBundleOffset(bundleName));
  // An entry shorter than its own prefix can't hold a bundle. Otherwise the two offsets add up: an
  // entry at 1000 in the package with a prefix of 16 opens at 1016.
  if (!inPlace || inPlace->size < offset) return std::nullopt;
  return AssetBundleManager::PaddedBundle::FileAt{inPlace->file, inPlace->offset + offset};
}

bool startsWithBundle(std::span<const std::uint8_t> bytes) {
  // The length is checked first, since std::equal would read past the end of a shorter buffer.
  return bytes.size() >= bundle::kMagic.size() && std::equal(bundle::kMagic.begin(), bundle::kMagic.end(), bytes.begin());
}

// The padded form's bundle data, or nothing when the bytes are too short to hold the prefix.
void dropPaddedPrefix(std::vector<std::uint8_t>& bytes, std::string_view bundleName) {
  // The prefix length is derived from the bundle's name, so it must be the name the file was
  // packed under. With a prefix of 16, 100 bytes leave 84, while 10 bytes leave none.
  const auto offset = static_cast<std::size_t>(BundleNaming::GetBundleOffset(bundleName));
  if (bytes.size() < offset) {
    bytes.clear();
    return;
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A compressed one is inflated into memory, without its prefix; empty when it is missing.
std::vector<std::uint8_t> packagedBytes(std::string_view bundleName) {
  auto bytes = ResourceModule::LoadSyncFromStreamingAssets(relativeBundlePath(bundleName));
  if (!bytes) return {};
  dropPaddedPrefix(*bytes, bundleName);
  return std::move(*bytes);
}

}  // namespace

AssetBundleManager::~AssetBundleManager() { bundleSystem_.UnloadAllBundles(true); }

void AssetBundleManager::Init() { PreloadManifest(); }

// An unreadable manifest bundle is no different from a missing one: the caller falls back.
BundlePtr AssetBundleManager::OpenManifestBundle(std::string_view relativePath) {
  try {
    auto bytes = ResMgr::LoadFileBytes(relativePath, false);
    if (!bytes) return nullptr;
    auto bundle = bundleSystem_.OpenFromMemory(Util::Strip(std::move(*bytes)));
    // A bundle can open and still lack the manifest object, so PreloadManifest() judges success by
    // the manifest and not by the returned bundle.
    if (bundle) assetBundleManifest_ = bundle->LoadObject<bundle::BundleManifest>(kManifestObjectName);
    return bundle;
  } catch (const std::exception& error) {
    Log::Debug("{0}", std::string(relativePath) + " unreadable: " + error.what());
    return nullptr;
  }
}

void AssetBundleManager::PreloadManifest() {
  if (mainAssetBundle_ && mainAssetBundle_->isValid()) return;
  // Android names the file after its folder, like every platform: "Bundles/Android/Android".
  const std::string manifestPath = relativeBundlePath(ResMgr::GetBuildPlatformName());
  mainAssetBundle_ = OpenManifestBundle(manifestPath);
  if (assetBundleManifest_) return;
  // A broken downloaded copy: the installed update cannot be trusted, so back to the in-app
  // content. Without a document copy there is nothing to fall back from.
  std::string documentCopy;
  if (ResourceModule::TryGetDocumentResourceUrl(manifestPath, false, documentCopy)) {
    // The broken copy is closed before its file is deleted and the same path is opened again,
    // which then finds the in-app one.
    if (mainAssetBundle_) mainAssetBundle_->Unload(true);
    ResMgr::DeleteDocFile(manifestPath);
    GameVersion::CleanHotUpdateStatus();
    mainAssetBundle_ = OpenManifestBundle(manifestPath);
  }
  Log::Error("Manifest is null, del local ver restart");
}

// Lists are cached, empty ones included. Asked before the manifest is there, a name gets an empty
// list that stays until DisposeAll(). Callers lower-case a requested bundle's name first.
const std::vector<std::string>& AssetBundleManager::GetBundleAllDeps(std::string_view bundleName) {
  if (const auto found = loadedBundleDepDic_.find(bundleName); found != loadedBundleDepDic_.end()) return found->second;
  auto deps = assetBundleManifest_ ? assetBundleManifest_->GetAllDependencies(bundleName) : std::vector<std::string>{};
  return loadedBundleDepDic_.emplace(std::string(bundleName), std::move(deps)).first->second;
}

bool AssetBundleManager::TryGetBundleFormLoaded(std::string_view bundleName, BundlePtr& bundle) {
  const auto found = loadedBundles_.find(bundleName);
  if (found == loadedBundles_.end()) return false;
  if (!found->second || !found->second->isValid()) {
    // The lookup also tidies up: an entry that is null or already unloaded is dropped, so the
    // caller opens the bundle anew. `bundle` is left untouched when the answer is false.
    loadedBundles_.erase(found);
    return false;
  }
  bundle = found->second;
  return true;
}

bool AssetBundleManager::IsBundleLoaded(std::string_view bundleName) {
  BundlePtr ignored;
  return TryGetBundleFormLoaded(bundleName, ignored);
}

// Dependencies are opened first, from the manifest's full list, so there is no recursion. No
// reference is taken; that is left to RetainBundle() and RetainDeps().
BundlePtr AssetBundleManager::LoadBundleSync(std::string_view bundleName, bool isStatic, bool needMd5Load) {
  BundlePtr bundle;
  if (TryGetBundleFormLoaded(bundleName, bundle)) return bundle;
  try {
    for (const auto& dep : GetBundleAllDeps(BundleNaming::LowerCase(bundleName))) {
      // A failed dependency stays as an empty entry that the next lookup drops and retries.
      if (!IsBundleLoaded(dep)) loadedBundles_.insert_or_assign(dep, LoadBundleFileSync(dep, false));
    }
    bundle = LoadBundleFileSync(bundleName, needMd5Load);
    // A failed bundle isn't stored, so the next call tries again. The dependencies opened for it
    // stay loaded.
    if (!bundle || !bundle->isValid()) return nullptr;
    CheckStaticBundle(bundleName, bundle, isStatic);
    loadedBundles_.insert_or_assign(std::string(bundleName), bundle);
    return bundle;
  } catch (const std::exception& error) {
    Log::Warning("{0}", "load bundle fail: " + std::string(bundleName) + error.what());
    return nullptr;
  }
}

// Only opens: the result isn't entered in loadedBundles_, and the caller must do that. An
// exception ends as null, like a missing file.
BundlePtr AssetBundleManager::LoadBundleFileSync(std::string_view bundleName, bool needMd5Load) {
  try {
    // The flag chooses the file's form: padded bundles open at an offset, wrapped ones are read
    // whole and stripped in memory.
    if (!needMd5Load) return withName(OpenPadded(bundleName), bundleName);
    auto bytes = ReadWrappedBundle(bundleName, "LoadBundleSync fail: ");
    return bytes ? withName(bundleSystem_.OpenFromMemory(std::move(*bytes)), bundleName) : nullptr;
  } catch (const std::exception& error) {
    Log::Error("{0}", "bundleName=" + std::string(bundleName) + error.what());
    return nullptr;
  }
}

// `failure` is the start of the warning for a missing file, so the log shows which path asked.
std::optional<std::vector<std::uint8_t>> AssetBundleManager::ReadWrappedBundle(std::string_view bundleName,
                                                                               std::string_view failure) {
  auto bytes = ResMgr::LoadFileBytes(relativeBundlePath(bundleName), false);
  if (!bytes) {
    Log::Warning("{0}", std::string(failure) + std::string(bundleName));
    return std::nullopt;
  }
  return Util::Strip(std::move(*bytes));
}

std::string AssetBundleManager::GetBundlePath(std::string_view bundleName) {
  const std::string document = ResourceModule::DocumentPath() + relativeBundlePath(bundleName);
  // A downloaded copy wins over the installed one. The installed path comes back unchecked, so it
  // may name no file.
  return isFile(document) ? document : ResourceModule::ProductPath() + relativeBundlePath(bundleName);
}

// The result holds either a place in a file or the bytes, and openers look at `at` first. Loose
// files come first, then a range inside the package, and inflating into memory is the last resort.
AssetBundleManager::PaddedBundle AssetBundleManager::LocatePadded(std::string_view bundleName) {
  const std::string path = GetBundlePath(bundleName);
  if (!ResourceModule::IsInAppPackaged() || isFile(path)) {
    // Outside a package the path is returned even if no file is there, and the failure shows when
    // it is opened.
    return {PaddedBundle::FileAt{path, static_cast<std::uint64_t>(BundleNaming::GetBundleOffset(bundleName))}, {}};
  }
  if (auto at = packagedInPlace(bundleName)) return {std::move(at), {}};
  return {std::nullopt, packagedBytes(bundleName)};
}

BundlePtr AssetBundleManager::OpenPadded(std::string_view bundleName) {
  auto padded = LocatePadded(bundleName);
  if (padded.at) return bundleSystem_.OpenFromFile(padded.at->file, padded.at->offset);
  return bundleSystem_.OpenFromMemory(std::move(padded.bytes));
}

std::shared_ptr<bundle::BundleOpenRequest> AssetBundleManager::OpenPaddedAsync(std::string_view bundleName) {
  auto padded = LocatePadded(bundleName);
  if (padded.at) return bundleSystem_.OpenFromFileAsync(padded.at->file, padded.at->offset);
  return bundleSystem_.OpenFromMemoryAsync(std::move(padded.bytes));
}

// A loaded bundle reaches the callback before this returns, so callers must be ready for both
// orders. The callback must not be empty, as it is called unchecked. Dependencies aren't opened
// here.
void AssetBundleManager::LoadBundleAsync(std::string_view bundleName, BundleCallback callback, bool isStatic,
                                         bool needMd5Load) {
  BundlePtr bundle;
  if (TryGetBundleFormLoaded(bundleName, bundle)) {
    callback(bundle);
    return;
  }
  // The name is copied into the closure because the caller's view may be gone when the open
  // completes.
  auto registerThenCall = [this, name = std::string(bundleName), isStatic, callback = std::move(callback)](const BundlePtr& opened) {
    if (opened && opened->isValid()) {
      // Another path may have registered the name while this open ran. That entry stays, and the
      // callback still gets the bundle opened here.
      if (!IsBundleLoaded(name)) loadedBundles_.insert_or_assign(name, opened);
      CheckStaticBundle(name, opened, isStatic);
    }
    callback(opened);
  };
  LoadBundleFileAsync(bundleName, std::move(registerThenCall), false, needMd5Load);
}

void AssetBundleManager::LoadBundleFileAsync(std::string_view bundleName, BundleCallback callback, bool isStatic,
                                             bool needMd5Load) {
  // A second caller joins the running open, and its isStatic and needMd5Load have no effect: the
  // first caller's choice holds.
  if (const auto found = bundleRequestDic_.find(bundleName); found != bundleRequestDic_.end()) {
    found->second.callbackList.push_back(std::move(callback));
    return;
  }
  const std::string name(bundleName);
  auto& request = bundleRequestDic_[name];
  request.BundleName = name;
  request.isStatic = isStatic;
  // Listed before the open starts, so the error path below already finds the callback to complete.
  request.callbackList.push_back(std::move(callback));
  try {
    if (needMd5Load) {
      auto bytes = ReadWrappedBundle(name, "LoadBundleAsync fail: ");
      // A missing file completes like a failed open: with no bundle, in a later frame.
      request.assetBundleCreateRequest = bundleSystem_.OpenFromMemoryAsync(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{});
    } else {
      request.assetBundleCreateRequest = OpenPaddedAsync(name);
    }
  } catch (const std::exception& error) {
    Log::Warning("{0}", "LoadBundleAsync fail: " + name + error.what());
    // The failure completes at once, with the bundle if it was loaded by other means, else with
    // null. CompleteRequest() erases the entry that `request` refers to, hence the return right
    // after.
    BundlePtr loaded;
    TryGetBundleFormLoaded(name, loaded);
    CompleteRequest(name, loaded);
    return;
  }
  request.assetBundleCreateRequest->OnCompleted([this, name](const BundlePtr& opened) { CompleteRequest(name, opened); });
}

void AssetBundleManager::CompleteRequest(const std::string& bundleName, const BundlePtr& bundle) {
  const auto found = bundleRequestDic_.find(bundleName);
  // DisposeAll() may have emptied the table while the open ran; its callbacks are then dropped
  // without a call.
  if (found == bundleRequestDic_.end()) return;
  // Taken out first: a callback may ask for the same bundle again.
  auto callbacks = std::move(found->second.callbackList);
  bundleRequestDic_.erase(found);
  withName(bundle, bundleName);
  for (const auto& callback : callbacks) {
    if (callback) callback(bundle);
  }
}

// The name is taken by value, since the coroutine goes on after its caller's string may have died.
engine::Routine AssetBundleManager::LoadBundleCoAsync(std::string bundleName, BundleCallback onBundle) {
  BundlePtr bundle;
  if (TryGetBundleFormLoaded(bundleName, bundle)) {
    if (onBundle) onBundle(bundle);
    co_return;
  }
  // A copy, because the cache can change while the coroutine is suspended below.
  const std::vector<std::string> deps = GetBundleAllDeps(BundleNaming::LowerCase(bundleName));
  for (const auto& dep : deps) {
    // Each dependency awaits its own first. If A needs B and C, and B needs C, then C is loaded
    // during B and skipped when A's loop reaches it.
    if (!IsBundleLoaded(dep)) co_await LoadBundleCoAsync(dep);
  }
  auto bytes = ReadWrappedBundle(bundleName, "LoadBundleAsync fail: ");
  // Dependencies are mostly padded: their bytes come through unchanged and lose the prefix here.
  if (bytes && !startsWithBundle(*bytes)) dropPaddedPrefix(*bytes, bundleName);
  // A missing file is opened as empty bytes, so it takes the same way through the wait and ends in
  // the callback.
  const auto request = bundleSystem_.OpenFromMemoryAsync(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{});
  co_await engine::WaitUntil([&request] { return request->isDone(); });
  const BundlePtr& opened = withName(request->bundle(), bundleName);
  // Checked again after the wait: someone else may have registered the name meanwhile, and that
  // entry is kept.
  if (opened && opened->isValid() && !IsBundleLoaded(bundleName)) loadedBundles_.insert_or_assign(bundleName, opened);
  if (onBundle) onBundle(opened);
}

void AssetBundleManager::CheckStaticBundle(std::string_view bundleName, const BundlePtr& bundle, bool isStatic) {
  // The first bundle recorded under a name stays; later ones don't replace it.
  if (isStatic && !staticLoadedBundles_.contains(bundleName)) staticLoadedBundles_.emplace(std::string(bundleName), bundle);
}

bool AssetBundleManager::IsByteLoaded(std::string_view assetPath) {
  return BundleNaming::IsExcludePath(BundleNaming::EncodeMd5, assetPath);
}

void AssetBundleManager::LogMissingBundle(std::string_view bundleName, std::string_view assetPath) {
  const auto& rule = BundleNaming::GetBundlePackStrategy(BundleNaming::LowerCase(assetPath));
  Log::Error("{0}", "GetAsset failed: bundle " + std::string(bundleName) + " of " + std::string(assetPath) +
                        " cannot be opened (rule Dir=" + rule.Dir +
                        " Strategy=" + std::to_string(static_cast<int>(rule.Strategy)) +
                        " NameStrip=" + rule.SingleNameStrip + ")");
}

// Serves as a loader's completion callback: the one outcome goes to every request's callback.
// Without a bundle they aren't called, and the failure is only logged.
void AssetBundleManager::onAssetBundleLoaderComplete(std::string_view bundleName, const BundlePtr& bundle,
                                                     const std::vector<BundleCallback>& callbacks) {
  if (!bundle) {
    Log::Warning("{0}", "LoadAssetBundle Failed,Asset not Exist:" + std::string(bundleName));
    return;
  }
  for (const auto& callback : callbacks) {
    if (callback) callback(bundle);
  }
}

std::shared_ptr<render::SpriteAtlas> AssetBundleManager::LoadSpriteAtlasSync(std::string_view atlasPath) {
  if (auto cached = LoadedSAssets::Get<render::SpriteAtlas>(atlasPath)) return cached;
  auto atlas = GetAsset<render::SpriteAtlas>(atlasPath, false);
  // Cached together with the bundle's name, which ties the atlas to the bundle it came from. A
  // failed load isn't cached, so it is tried again.
  if (atlas) LoadedSAssets::Add(atlasPath, atlas, BundleNaming::GetBundleName(atlasPath));
  return atlas;
}

std::shared_ptr<render::Sprite> AssetBundleManager::LoadSpriteSync(std::string_view atlasPath,
                                                                   std::string_view spriteName) {
  // The cache key is the sprite name alone, so a name cached already is answered whatever
  // atlasPath says.
  if (auto cached = LoadedSAssets::Get<render::Sprite>(spriteName)) return cached;
  const auto atlas = LoadSpriteAtlasSync(atlasPath);
  auto sprite = atlas ? atlas->GetSprite(spriteName) : nullptr;
  if (sprite) LoadedSAssets::Add(spriteName, sprite, BundleNaming::GetBundleName(atlasPath));
  return sprite;
}

// The first reference creates the record, whether or not the bundle is loaded. A null entry counts
// a reference without tying an asset to the bundle.
void AssetBundleManager::RetainBundle(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  auto found = bundleRefs_.find(bundleName);
  if (found == bundleRefs_.end()) {
    RefInfo record;
    record.RelPath = std::string(bundleName);
    found = bundleRefs_.emplace(record.RelPath, std::move(record)).first;
  }
  auto& record = found->second;
  ++record.RefCount;
  // The time is set when a reference is taken, not when it is given back. A bundle held longer
  // than the idle limit can therefore be closed by the first pass after its release.
  record.UsedAt = ResMgr::RealtimeSinceStartup();
  if (entry) record.Assets.insert(entry);
}

// Takes one reference on each dependency, to be paired with ReleaseDeps(), which walks the same
// cached list.
void AssetBundleManager::RetainDeps(std::string_view bundleName) {
  for (const auto& dep : GetBundleAllDeps(BundleNaming::LowerCase(bundleName))) RetainBundle(dep, nullptr);
}

void AssetBundleManager::ReleaseDeps(std::string_view bundleName) {
  for (const auto& dep : GetBundleAllDeps(BundleNaming::LowerCase(bundleName))) ReleaseBundle(dep);
}

// The count never goes below zero; a surplus release is only logged. At zero the record stays,
// because UnloadUnusedAssets() finds idle bundles through it.
void AssetBundleManager::ReleaseBundle(std::string_view bundleName) {
  const auto found = bundleRefs_.find(bundleName);
  if (found == bundleRefs_.end()) {
    Log::Debug("ReleaseBundle failed: {0} not exist!", bundleName);
  } else if (found->second.RefCount == 0) {
    Log::Debug("ReleaseBundle failed: {0} refCount is zero!", bundleName);
  } else {
    --found->second.RefCount;
  }
}

// Ties an asset to the bundle and renews its time of use without raising the count, so it doesn't
// keep the bundle from closing.
void AssetBundleManager::RetainBundleAsset(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  const auto found = bundleRefs_.find(bundleName);
  if (found == bundleRefs_.end()) {
    Log::Error("{0}", "资源:" + std::string(bundleName) + "的Bundle未加载，不应该进入这里！");
    return;
  }
  found->second.UsedAt = ResMgr::RealtimeSinceStartup();
  if (entry) found->second.Assets.insert(entry);
}

void AssetBundleManager::AutoUnloadBundle(std::string_view bundleName) {
  const auto found = bundleRefs_.find(bundleName);
  if (found == bundleRefs_.end()) return;
  // Copied: deleting an entry may release the last holder of others.
  const auto assets = found->second.Assets;
  for (const auto& weak : assets) {
    // Entries are held weakly, and one may have gone already, perhaps through an earlier Del() in
    // this loop.
    if (const auto entry = weak.lock()) entry->Del();
  }
  UnloadBundle(bundleName);
}

// bundleName must not be a view of a key in loadedBundles_: that entry is erased first and the
// name is needed again for bundleRefs_.
void AssetBundleManager::UnloadBundle(std::string_view bundleName) {
  Log::Debug("{0}", "UnloadBundle=" + std::string(bundleName));
  if (const auto found = loadedBundles_.find(bundleName); found != loadedBundles_.end()) {
    // Closes the bundle along with its objects even while others hold the pointer, which is why
    // lookups test isValid() and not only for null.
    if (found->second) found->second->Unload(true);
    loadedBundles_.erase(found);
  }
  if (const auto found = bundleRefs_.find(bundleName); found != bundleRefs_.end()) bundleRefs_.erase(found);
}

// Closes a limited number of idle bundles and tells whether it stayed under the limit. With a
// limit of 10, nine closed gives true; ten gives false, as more may be waiting.
bool AssetBundleManager::UnloadUnusedAssets() {
  const double now = ResMgr::RealtimeSinceStartup();
  const auto limit = static_cast<std::size_t>(UNLOAD_UNUSED_ASSET_COUNT);
  // Names are copied out first, since AutoUnloadBundle() erases from the very table being walked.
  std::vector<std::string> idle;
  for (const auto& [name, record] : bundleRefs_) {
    if (idle.size() >= limit) break;
    if (record.RefCount == 0 && now - record.UsedAt >= static_cast<double>(UNLOAD_RESOURCE_DICT_TIME)) idle.push_back(name);
  }
  for (const auto& name : idle) AutoUnloadBundle(name);
  return idle.size() < limit;
}

void AssetBundleManager::Update() {
  // Runs before the early return, so that opens under way advance even when nothing is scheduled
  // for closing.
  bundleSystem_.Update();
  if (ResMgr::IsReadDirect() || !engine::Engine::HasCurrent()) return;
  const auto& time = engine::Engine::Current().time();
  // An exception leaves the timers as they are, so the work is tried again in the next frame.
  try {
    ticktick_ = time.unscaledDeltaTime();
    UnloadOnSchedule();
    unloadUnusedAssetAccumulativeTime_ += time.deltaTime();
    // A second, independent interval: it drops unused objects from bundles that stay open.
    if (unloadUnusedAssetAccumulativeTime_ >= UNLOAD_UNUSED_ASSET_INTERVAL) {
      bundleSystem_.UnloadUnusedObjects();
      unloadUnusedAssetAccumulativeTime_ = 0;
    }
  } catch (const std::exception& error) {
    Log::Warning("{0}", std::string("bundle closing failed: ") + error.what());
  }
}

void AssetBundleManager::UnloadOnSchedule() {
  unloadUnusedAssetTimer_ += static_cast<float>(engine::Engine::Current().time().deltaTime());
  if (unloadUnusedAssetTimer_ < m_unload_unused_asset_time) return;
  // A pass that hit its limit leaves the timer full, so the next frame runs another.
  if (UnloadUnusedAssets()) unloadUnusedAssetTimer_ = 0;
}

void AssetBundleManager::DisposeAll() {
  // Every cache goes, the shader-variant and skeleton ones too: the bundles below are closed with
  // their objects, and a cache kept would hand out destroyed objects after a reload.
  LoadedSAssets::Clean<bundle::SceneObjectTemplate>();
  LoadedSAssets::Clean<render::Font>();
  LoadedSAssets::Clean<render::Texture>();
  LoadedSAssets::Clean<render::Material>();
  LoadedSAssets::Clean<render::SpriteAtlas>();
  LoadedSAssets::Clean<render::Sprite>();
  LoadedSAssets::Clean<bundle::TextAsset>();
  LoadedSAssets::Clean<audio::AudioClip>();
  LoadedSAssets::Clean<render::SkeletonData>();
  LoadedSAssets::Clean<render::ShaderVariantCollection>();
  // Clearing the tables only lets go of pointers and counts; the bundles themselves are closed by
  // the last call.
  loadedBundles_.clear();
  staticLoadedBundles_.clear();
  loadedBundleDepDic_.clear();
  // Opens still running find no request when they complete, so their callbacks are never called.
  bundleRequestDic_.clear();
  bundleRefs_.clear();
  mainAssetBundle_.reset();
  // With the manifest and its bundle both gone, PreloadManifest() no longer returns early. It has
  // to run before the next dependency lookup, or empty lists are cached.
  assetBundleManifest_.reset();
  bundleSystem_.UnloadAllBundles(true);
}

}  // namespace ashen
