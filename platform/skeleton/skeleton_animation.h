// A scene object's skeletal figure: a pose of a skeleton data asset, advanced by game time along
// one animation and drawn as one mesh of textured quads (one per slot with an attachment, in slot
// order) through the object's MeshFilter and MeshRenderer, which it adds when missing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/skeleton/skeleton_pose.h"

namespace ashen::render {
class Mesh;
class SkeletonData;
class Sprite;
class SpriteAtlas;
}  // namespace ashen::render

namespace ashen::skeleton {

class SkeletonAnimation : public engine::Component {
 public:
  // Reads the asset's skeleton and finds its attachments' regions in the atlas. False, with one
  // log line, when the skeleton cannot be read; the figure then draws nothing.
  bool Initialize(const std::shared_ptr<render::SkeletonData>& data, const std::shared_ptr<render::SpriteAtlas>& atlas);
  bool valid() const { return pose_ != nullptr; }

  // Starts the animation from its beginning; false, with one log line, when the skeleton has none
  // of that name (the pose then stays as it is).
  bool SetAnimation(std::string_view name, bool loop);
  const std::string& animationName() const { return animationName_; }
  float animationTime() const { return time_; }
  float timeScale = 1.0f;

  // Poses the figure at the current time and rebuilds its mesh, as each update does.
  void Refresh();
  const SkeletonPose* pose() const { return pose_.get(); }

 protected:
  void Update() override;

 private:
  void BuildMesh();

  std::unique_ptr<SkeletonPose> pose_;
  std::vector<std::shared_ptr<render::Sprite>> regions_;  // one per attachment, null when missing
  std::shared_ptr<render::Mesh> mesh_;
  const Animation* animation_ = nullptr;
  std::string animationName_;
  bool loop_ = false;
  float time_ = 0;
};

}  // namespace ashen::skeleton
