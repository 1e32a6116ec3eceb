// MaterialClip and its MaterialBehaviour: puts a material on a renderer when the clip plays and
// ramps one of its float values from startValue to endValue over the clip, through a property
// block of the behaviour's own.
#pragma once

#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/render/property_sheet.h"
#include "platform/render/renderer.h"
#include "platform/timeline/clip_behaviour.h"

namespace ashen {

class MaterialBehaviour final : public timeline::ClipBehaviour {
 public:
  std::weak_ptr<render::Renderer> targetRender;
  std::shared_ptr<render::Material> curMat;
  std::string key;
  float startValue = 0;
  float endValue = 0;

  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
  void PrepareFrame(const timeline::ClipFrame& frame) override;
  void OnPlayableDestroy() override;

 private:
  render::Renderer* liveRenderer() const;
  std::unique_ptr<render::MaterialPropertyBlock> block_ = std::make_unique<render::MaterialPropertyBlock>();
};

class MaterialClip final : public timeline::ClipAsset {
 public:
  explicit MaterialClip(const timeline::TimelineClip& clip);

  // The names of the renderer's object and the material among the director's references.
  std::string render;
  std::string mat;
  std::string key;
  float startValue = 0;
  float endValue = 0;

  std::unique_ptr<timeline::ClipBehaviour> CreatePlayable(timeline::PlayableDirector& resolver) override;
};

}  // namespace ashen
