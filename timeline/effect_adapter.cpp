/*
 * Adds optional quality layers to an effect at run time. Awake finds the parent for the layers and
 * the director, reads the device level and starts the loading; each allowed layer gets a path, is
 * downloaded through ResMgr and is attached under the root. After each attachment the timeline is
 * bound again by child name. Downloads answer through callbacks, so they hold the adapter weakly
 * and check it before they touch it. OnDestroy unloads each path that was recorded.
 */
#include "timeline/effect_adapter.h"

#include <algorithm>

#include "resource/res_mgr.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// The layer of each level from 2 up; higher levels have none.
struct LayerOfLevel {
  std::int32_t level;
  std::string_view suffix;
};
// Must stay in rising order, because LoadExtEff stops at the first level above the limit. A
// further entry would also need a path and object slot of its own, since every level other than 2
// goes to the high slot.
constexpr LayerOfLevel kLayers[] = {{2, "_mid"}, {3, "_high"}};

// Repeats until no suffix is left, so "Fire(Clone)(Clone)" becomes "Fire".
std::string withoutClone(std::string name) {
  for (auto at = name.find(kCloneSuffix); at != std::string::npos; at = name.find(kCloneSuffix)) {
    name.erase(at, kCloneSuffix.size());
  }
  return name;
}

}  // namespace

EffectAdapter::EffectAdapter(EffectAdapterSettings settings)
    : confLv(settings.confLv),
      dirName(std::move(settings.dirName)),
      minLv(settings.minLv),
      currentPath(settings.currentPath) {}

// The order matters: layer names are built from the object's name, so the clone suffix has to go
// before InitEffect, and the device level must be known by then. Without a "Main" child the layers
// hang on the effect's own transform; without a "Timeline" child the director stays empty and
// BindTimeline does nothing.
void EffectAdapter::Awake() {
  engine::GameObject* main = gameObject().FindChild("Main");
  root_ = (main != nullptr ? main->transform() : transform()).weak_from_this();
  if (engine::GameObject* timelineObject = gameObject().FindChild("Timeline")) {
    if (auto* found = timelineObject->GetComponent<timeline::PlayableDirector>()) director_ = found->weak<timeline::PlayableDirector>();
  }
  gpuLevel = sdkState().GpuLevel;
  gameObject().SetName(withoutClone(gameObject().name()));
  InitEffect();
}

void EffectAdapter::InitEffect() {
  if (confLv != 1 && gpuLevel != 1) LoadExtEff();
}

// The lower of the two levels decides. With confLv 3 and gpuLevel 2 the limit is 2, so "_mid" is
// loaded and the loop breaks at "_high".
void EffectAdapter::LoadExtEff() {
  const std::int32_t top = std::min(confLv, gpuLevel);
  for (const auto& layer : kLayers) {
    if (layer.level > top) break;
    layer.level == 2 ? loadLayer(layer.suffix, midPath, midObj_) : loadLayer(layer.suffix, highPath, highObj_);
  }
}

// For an object "Fx_Fire" with dirName "Fire" and the Common folder, the suffix "_mid" gives the
// path "Effect/Common/Fire_mid/Fx_Fire_mid" and the object name "Fx_Fire_mid".
void EffectAdapter::loadLayer(std::string_view suffix, std::optional<std::string>& layerPath,
                              std::weak_ptr<engine::GameObject>& layerObject) {
  const std::string name = gameObject().name() + std::string(suffix);
  const std::string path = GetEffectPath(dirName + std::string(suffix), name);
  if (path.empty()) return;
  // Recorded before the download ends, so OnDestroy unloads the path even if no object was ever
  // attached.
  layerPath = path;
  LoadEffectByLua(path, name, [self = weak<EffectAdapter>(), &layerObject](engine::GameObject* attached) {
    // The slot belongs to the adapter: only touched while it lives.
    if (!self.expired() && attached != nullptr) layerObject = attached->weak_from_this();
  });
}

// An enum value outside pathList gives an empty path, which loadLayer takes as nothing to load.
// The sign is tested on the signed value, before the index is used.
std::string EffectAdapter::GetEffectPath(const std::string& folderName, const std::string& name) const {
  const auto index = static_cast<std::size_t>(currentPath);
  if (static_cast<std::int32_t>(currentPath) < 0 || index >= pathList.size()) return {};
  // The folder argument is not used here: dirName "Fx" and name "Boom_mid" give
  // "Fx/Boom_mid/Boom_mid", with no suffix on the first part.
  if (currentPath == PathEnum::AnyDynRes) return dirName + "/" + name + "/" + name;
  return std::string(pathList[index]) + "/" + folderName + "/" + name;
}

void EffectAdapter::LoadEffectByLua(const std::string& path, const std::string& name,
                                    std::function<void(engine::GameObject*)> callback) {
  ResMgr::DownLoadResByLua(path, [self = weak<EffectAdapter>(), name, callback = std::move(callback)](
                                     const std::string& resourceName) {
    // The lock keeps the adapter alive until the callback and the binding are through. An adapter
    // can still be held after its destruction in the engine, hence the second check.
    const auto adapter = self.lock();
    if (resourceName.empty()) return;
    if (!adapter || adapter->isDestroyed()) return;
    engine::GameObject* attached = adapter->attach(resourceName, name);
    if (attached == nullptr) return;
    // Runs before the binding, and only for an object that was attached, so loadLayer's slot is
    // already filled when the timeline is bound.
    if (callback) callback(attached);
    adapter->BindTimeline();
  });
}

// Attaches at once, without the download and without rebinding: a caller that needs the timeline
// to see the new object calls BindTimeline itself.
engine::GameObject* EffectAdapter::LoadEffSync(const std::string& path, const std::string& name) {
  return attach(path, name);
}

engine::GameObject* EffectAdapter::attach(const std::string& path, const std::string& name) {
  engine::Transform* parent = root();
  // Checked before anything is instantiated, so that a disabled or destroyed adapter leaves no
  // stray object in the scene.
  if (isDestroyed() || !isActiveAndEnabled() || parent == nullptr) return nullptr;
  engine::GameObject* object = ResMgr::InstantiatePrefab(path);
  if (object == nullptr) return nullptr;
  auto& placement = object->transform();
  placement.SetParent(parent, false);
  object->SetName(name);
  // The prefab's own placement is overwritten, so the layer sits exactly on its parent. The
  // quaternion takes w first, which makes this the identity rotation.
  placement.localPosition = glm::vec3(0.0f);
  placement.localScale = glm::vec3(1.0f);
  placement.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return object;
}

engine::Transform* EffectAdapter::root() const {
  const auto placement = root_.lock();
  return placement && !placement->gameObject().isDestroyed() ? const_cast<engine::Transform*>(placement.get()) : nullptr;
}

timeline::PlayableDirector* EffectAdapter::director() const {
  timeline::PlayableDirector* found = director_.lock().get();
  return found != nullptr && !found->isDestroyed() ? found : nullptr;
}

engine::GameObject* EffectAdapter::childOfRoot(const std::string& name) const {
  engine::Transform* parent = root();
  if (parent == nullptr) return nullptr;
  engine::Transform* child = parent->Find(name);
  return child != nullptr ? &child->gameObject() : nullptr;
}

// Matches tracks to direct lookups under the root by name, so track and object names must agree.
// It can be run again after each layer, since it sets the bindings anew from the children present
// at that time.
void EffectAdapter::BindTimeline() {
  timeline::PlayableDirector* bound = director();
  if (bound == nullptr || !bound->playableAsset()) return;
  const auto& asset = *bound->playableAsset();
  for (const auto& output : asset.outputs()) {
    const timeline::TimelineTrack* track = asset.SourceTrackOf(output);
    if (track == nullptr) continue;
    const auto index = static_cast<std::size_t>(output.sourceTrack);
    engine::GameObject* child = childOfRoot(track->name);
    if (child == nullptr) continue;
    if (track->kind == timeline::TrackKind::Control) {
      // Control tracks take their source object clip by clip, while activation tracks have one
      // binding for the whole track.
      for (std::size_t clip = 0; clip < track->clips.size(); ++clip) bound->SetControlSource(index, clip, child);
    } else if (track->kind == timeline::TrackKind::Activation) {
      bound->SetGenericBinding(index, child);
    }
  }
  // This second pass goes by stream name and covers tracks of every kind. Where no child has that
  // name it binds null, even over a binding from the first pass. Negative source tracks are left
  // out because the cast would turn them into huge indexes.
  for (const auto& output : asset.outputs()) {
    if (output.sourceTrack >= 0) bound->SetGenericBinding(static_cast<std::size_t>(output.sourceTrack), childOfRoot(output.streamName));
  }
}

void EffectAdapter::OnDestroy() {
  for (const auto* layerPath : {&midPath, &highPath}) {
    if (!*layerPath) continue;
    const auto fullName = ResMgr::GetAssetFullName(**layerPath);
    // When no full asset name is found, the recorded path itself is used for the unload.
    ResMgr::UnloadObject(fullName.value_or(**layerPath));
  }
  midObj_.reset();
  highObj_.reset();
}

}  // namespace ashen
