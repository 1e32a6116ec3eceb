/*
 * Swaps a renderer's material when a clip starts and moves one float property from a start to an
 * end value while it runs. CreatePlayable resolves the clip's names through the director and fills
 * a behaviour, which then works on its own copies.
 */
#include "timeline/material_clip.h"

#include "base/log.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

render::Renderer* MaterialBehaviour::liveRenderer() const {
  render::Renderer* found = targetRender.lock().get();
  return found != nullptr && !found->isDestroyed() ? found : nullptr;
}

void MaterialBehaviour::OnBehaviourPlay(const timeline::ClipFrame& /*frame*/) {
  if (render::Renderer* renderer = liveRenderer(); renderer != nullptr && curMat) renderer->SetSharedMaterial(curMat);
}

void MaterialBehaviour::PrepareFrame(const timeline::ClipFrame& frame) {
  render::Renderer* renderer = liveRenderer();
  // An empty key means a clip that only swaps the material. The block is gone after
  // OnPlayableDestroy, so it is tested too.
  if (key.empty() || renderer == nullptr || !curMat || !block_) return;
  // A clip without length goes straight to the end value, which also avoids a division by zero. At
  // 0.5 of 2 seconds the share is 0.25, so a range from 0 to 4 gives 1.
  const double share = frame.duration() > 0 ? frame.localTime / frame.duration() : 1.0;
  block_->SetFloat(key, startValue + static_cast<float>(share) * (endValue - startValue));
  renderer->SetPropertyBlock(*block_);
}

void MaterialBehaviour::OnPlayableDestroy() { block_.reset(); }

MaterialClip::MaterialClip(const timeline::TimelineClip& clip)
    : ClipAsset(clip.name),
      render(clip.fields.Text("render")),
      mat(clip.fields.Text("mat")),
      key(clip.fields.Text("key")),
      startValue(static_cast<float>(clip.fields.Number("startValue"))),
      endValue(static_cast<float>(clip.fields.Number("endValue"))) {}

std::unique_ptr<timeline::ClipBehaviour> MaterialClip::CreatePlayable(timeline::PlayableDirector& resolver) {
  auto behaviour = std::make_unique<MaterialBehaviour>();
  behaviour->curMat = resolver.ResolveMaterial(mat);
  if (engine::GameObject* object = resolver.ResolveObject(render)) {
    if (auto* renderer = object->GetComponent<render::Renderer>()) behaviour->targetRender = renderer->weak<render::Renderer>();
  }
  // The behaviour is returned even when something is unbound; its own checks on the material and
  // renderer then make each frame do nothing.
  if (!behaviour->curMat || behaviour->targetRender.expired()) {
    Log::Warning("MaterialClip {0}: {1} or {2} is not bound; the clip changes nothing", name(), render, mat);
  }
  behaviour->key = key;
  behaviour->startValue = startValue;
  behaviour->endValue = endValue;
  return behaviour;
}

}  // namespace ashen
