/*
 * Blends a dissolve value for a list of renderers. Awake looks up each renderer once, and Update
 * writes the values every frame while _enable is set.
 */
#include "timeline/fx_dissolve_ctrl.h"

namespace ashen {
namespace {

constexpr const char* kDissolveRate = "_DissolveRate";

}  // namespace

void FX_DissolveCtrl::Awake() {
  for (auto& prop : _item) {
    const auto object = prop._obj.lock();
    // An item whose object or renderer is missing keeps an empty reference, and Update passes over
    // it.
    auto* renderer = object ? object->GetComponent<render::Renderer>() : nullptr;
    if (renderer != nullptr) prop.renderer = renderer->weak<render::Renderer>();
  }
}

void FX_DissolveCtrl::Update() {
  if (!_enable || !block_) return;
  for (const auto& prop : _item) {
    render::Renderer* renderer = prop.renderer.lock().get();
    if (renderer == nullptr || renderer->isDestroyed()) continue;
    // With start 0, end 2 and rate 25 this gives 0 + 2 / 100 * 25 = 0.5. The rate is not clamped.
    // The block is shared, so each value is written just before its renderer is given the block.
    block_->SetFloat(kDissolveRate, prop._startValue + (prop._endValue - prop._startValue) / 100.0f * _rate);
    renderer->SetPropertyBlock(*block_);
  }
}

void FX_DissolveCtrl::OnDestroy() {
  if (block_) block_->Clear();
  block_.reset();
}

}  // namespace ashen
