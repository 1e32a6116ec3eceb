/*
 * Turns a skeleton data asset and an atlas into a mesh that is rebuilt on the CPU at each update.
 * Initialize reads the model, pairs its attachments with atlas regions and sets up the object's
 * filter and renderer; SetAnimation picks an animation and Update moves the clock along it. All
 * three end in Refresh, which poses the bones and has BuildMesh write the quads. A null pose_
 * marks a figure that is not set up, and playing or refreshing it does nothing.
 */
#include "platform/skeleton/skeleton_animation.h"

#include <array>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/log/engine_log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"

namespace ashen::skeleton {
namespace {

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, text); }

// The regions of the attachments, in attachment order; all must lie on the first region's texture
// (the figure is one draw), others are left out with one line each.
std::vector<std::shared_ptr<render::Sprite>> FindRegions(const SkeletonModel& model, const render::SpriteAtlas* atlas,
                                                         const std::string& skeletonName) {
  // A region that is missing or left out is still pushed as null, so index i here is attachment i
  // and a slot's attachment number can index the list directly. With attachments on pages A, B, A
  // the result is region, null, region.
  std::vector<std::shared_ptr<render::Sprite>> regions;
  std::shared_ptr<render::Texture> page;
  for (const Attachment& attachment : model.attachments) {
    auto region = atlas != nullptr ? atlas->GetSprite(attachment.region) : nullptr;
    if (region && page && region->texture() != page) {
      LogError("Skeleton " + skeletonName + ": the region " + attachment.region + " is on another atlas page");
      region.reset();
    } else if (!region) {
      LogError("Skeleton " + skeletonName + ": the atlas has no region " + attachment.region);
    }
    if (region && !page) page = region->texture();
    regions.push_back(std::move(region));
  }
  return regions;
}

// FindRegions keeps regions of one texture, so the first one found speaks for the whole figure;
// null when there is none.
std::shared_ptr<render::Texture> PageOf(const std::vector<std::shared_ptr<render::Sprite>>& regions) {
  for (const auto& region : regions) {
    if (region && region->texture()) return region->texture();
  }
  return nullptr;
}

}  // namespace

bool SkeletonAnimation::Initialize(const std::shared_ptr<render::SkeletonData>& data,
                                   const std::shared_ptr<render::SpriteAtlas>& atlas) {
  // The old state goes first, so a failed read leaves the component invalid. animation_ points
  // into the model that the pose holds and must not outlive it.
  pose_.reset();
  animation_ = nullptr;
  animationName_.clear();
  if (!data) {
    LogError("SkeletonAnimation without skeleton data");
    return false;
  }
  auto model = ReadSkeletonModel(data->runtimeData(), data->bounds(), data->name());
  if (!model) return false;
  // The model is still needed here, so this comes before the pose takes it over by move.
  regions_ = FindRegions(*model, atlas.get(), data->name());
  pose_ = std::make_unique<SkeletonPose>(std::move(model));

  auto& object = gameObject();
  auto* filter = object.GetComponent<render::MeshFilter>();
  if (filter == nullptr) filter = object.AddComponent<render::MeshFilter>();
  // The filter and this component share one mesh, so BuildMesh can refill it without touching the
  // filter again.
  mesh_ = std::make_shared<render::Mesh>(data->name());
  filter->mesh = mesh_;
  auto* renderer = object.GetComponent<render::MeshRenderer>();
  if (renderer == nullptr) renderer = object.AddComponent<render::MeshRenderer>();
  auto material = std::make_shared<render::Material>(render::Shader::Find(render::kSpriteShaderName));
  material->SetColor("_Color", glm::vec4(1.0f));
  if (auto page = PageOf(regions_)) material->SetTexture("_MainTex", page);
  renderer->SetSharedMaterial(std::move(material));
  // Builds the setup pose at once, so the mesh is filled before the first update.
  Refresh();
  return true;
}

bool SkeletonAnimation::SetAnimation(std::string_view name, bool loop) {
  if (!pose_) return false;
  const Animation* animation = pose_->model().FindAnimation(name);
  if (animation == nullptr) {
    LogError("SkeletonAnimation has no animation " + std::string(name));
    return false;
  }
  animation_ = animation;
  animationName_ = name;
  loop_ = loop;
  time_ = 0;
  Refresh();
  return true;
}

void SkeletonAnimation::Update() {
  if (!pose_) return;
  // A negative timeScale runs the clock backwards, even below zero; Apply wraps or clamps the
  // result.
  time_ += static_cast<float>(engine::Engine::Current().time().deltaTime()) * timeScale;
  Refresh();
}

void SkeletonAnimation::Refresh() {
  if (!pose_) return;
  // An animation writes just the bones and slots it has timelines for, so the pose must be reset
  // first, or the others would keep values from an earlier animation. World transforms need the
  // final local values, and the mesh needs the world transforms.
  pose_->SetToSetupPose();
  if (animation_ != nullptr) pose_->Apply(*animation_, time_, loop_);
  pose_->UpdateWorldTransforms();
  BuildMesh();
}

void SkeletonAnimation::BuildMesh() {
  const SkeletonModel& model = pose_->model();
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<int> triangles;
  for (std::size_t s = 0; s < model.slots.size(); ++s) {
    const SlotSetup& slot = model.slots[s];
    if (slot.attachment < 0) continue;
    const auto& region = regions_[static_cast<std::size_t>(slot.attachment)];
    if (!region || !region->texture()) continue;
    const Attachment& attachment = model.attachments[static_cast<std::size_t>(slot.attachment)];
    // Takes a point from the attachment's own space through its offset and turn into the bone's
    // space, then into the figure's.
    const Affine2 place = pose_->world()[static_cast<std::size_t>(slot.bone)] *
                          Affine2::Compose(attachment.position, attachment.rotation, glm::vec2(1.0f));
    const glm::vec2 half = attachment.size * 0.5f;
    const render::Rect& rect = region->rect();
    const glm::vec2 texel{1.0f / static_cast<float>(region->texture()->width()),
                          1.0f / static_cast<float>(region->texture()->height())};
    const std::array<glm::vec2, 4> corners{{{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}}};
    // Pixels become texture coordinates through the page size: rect (4, 0, 4, 4) on an 8 x 8 page
    // gives u from 0.5 to 1 and v from 0 to 0.5.
    const std::array<glm::vec2, 4> texCorners{{{rect.x, rect.y},
                                               {rect.x + rect.width, rect.y},
                                               {rect.x + rect.width, rect.y + rect.height},
                                               {rect.x, rect.y + rect.height}}};
    const int first = static_cast<int>(vertices.size());
    for (std::size_t corner = 0; corner < 4; ++corner) {
      const glm::vec2 position = place.Apply(corners[corner]);
      vertices.emplace_back(position.x, position.y, 0.0f);
      uvs.push_back(texCorners[corner] * texel);
      colors.push_back(pose_->slotColors()[s]);
    }
    // The two triangles share the diagonal from first to first + 2; the second quad has first = 4
    // and adds 4, 5, 6 and 4, 6, 7.
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetUVs(0, std::move(uvs));
  mesh_->SetColors(std::move(colors));
  mesh_->SetTriangles(std::move(triangles));
}

}  // namespace ashen::skeleton
