/*
 * Turns the scene's renderers into GL draw calls, camera by camera. RenderFrame and RenderCamera
 * both use collect, which culls, measures and sorts renderers into DrawItems, and then drawCamera,
 * which binds and clears a target and hands the items to drawItems. There, runs of like sprites
 * gather in the one SpriteBatch, while other renderers are drawn singly after it has been flushed.
 * The batch, the screen texture and the running counts live across calls, but the batch holds no
 * quads once drawItems returns.
 */
#include "platform/render/frame_renderer.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/gl_names.h"
#include "platform/render/gpu_program.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_quad_buffers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/vertex_layout.h"

namespace ashen::render {
namespace {

const int kMainTex = PropertyToID("_MainTex");

// Every draw flips y into its target, so that a target's first row is the top of its picture,
// as image files and texture uploads have it.
glm::mat4 IntoTarget(const glm::mat4& viewProjection) {
  // Only the sign of the clip position's y changes: 0.8 becomes -0.8. The flip belongs to drawing
  // alone; culling in collect uses the matrix without it.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * viewProjection;
}

// Clamping comes first because 1.2 would give 306, which a byte cannot hold; 0.19 gives 48.45 and
// is rounded to 48.
glm::u8vec4 ToBytes(const glm::vec4& color) { return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// One renderer as one camera sees it. The pointers are borrowed, so an item must not outlive the
// drawing of that camera.
struct FrameRenderer::DrawItem {
  Renderer* renderer;
  Material* material;
  Shader* shader;
  SpriteRenderer* sprite;     // null for other renderers
  SampledTexture* texture;    // the sprite's texture
  SpriteRenderer::Quad quad;  // the sprite's, worked out once for culling and drawing
  float distance;
};

// Opaque first, grouped by shader and material, near to far; then transparent by sorting layer,
// sorting order, far to near. Ties keep the scene's order (the sort is stable).
bool FrameRenderer::drawsBefore(const DrawItem& a, const DrawItem& b) {
  const bool aTransparent = a.shader->transparent();
  if (aTransparent != b.shader->transparent()) return !aTransparent;
  if (!aTransparent) {
    const auto group = [](const DrawItem& item) {
      // Addresses serve only to bring equal shaders and materials together; which group comes
      // first has no meaning. Within a group, distance 2 precedes distance 5.
      return std::make_tuple(reinterpret_cast<std::uintptr_t>(item.shader),
                             reinterpret_cast<std::uintptr_t>(item.material), item.distance);
    };
    return group(a) < group(b);
  }
  // Negating turns the order round: within one layer and order, 5 becomes -5 and precedes -2, so
  // that nearer surfaces blend over farther ones.
  return std::make_tuple(a.renderer->sortingLayer, a.renderer->sortingOrder, -a.distance) <
         std::make_tuple(b.renderer->sortingLayer, b.renderer->sortingOrder, -b.distance);
}

// The quads of consecutive sprites that share a texture and material, streamed into one buffer.
class FrameRenderer::SpriteBatch {
 public:
  bool Accepts(const DrawItem& item) const {
    // An empty batch accepts nothing, which makes Begin run before the first Add after a Flush. A
    // sprite with its own property block is drawn alone: it joins no batch, and none joins it.
    return !vertices_.empty() && item.texture == texture_ && item.material == material_ &&
           !item.renderer->HasPropertyBlock() && !blockOfOwn_;
  }

  void Begin(const DrawItem& item) {
    texture_ = item.texture;
    material_ = item.material;
    shader_ = item.shader;
    blockOfOwn_ = item.renderer->HasPropertyBlock();
    if (blockOfOwn_) {
      inputs_ = item.renderer->propertyBlock();
    } else {
      inputs_.Clear();
    }
    // Set after the block is copied, so the sprite's texture replaces any _MainTex in it. Flush
    // passes inputs_ as the block, which also puts it ahead of the material's.
    inputs_.SetTexture(kMainTex, item.sprite->sprite->texture());
  }

  void Add(const DrawItem& item) {
    const SpriteRenderer::Quad& quad = item.quad;
    const glm::u8vec4 color = ToBytes(item.sprite->color);
    for (std::size_t corner = 0; corner < 4; ++corner)
      vertices_.push_back({quad.corners[corner], color, quad.uvs[corner]});
  }

  bool empty() const { return vertices_.empty(); }

  // Draws the quads gathered; returns the draw calls issued.
  int Flush(const glm::mat4& viewProjection) {
    if (vertices_.empty()) return 0;
    buffers_.Upload(vertices_);
    int calls = 0;
    for (int pass = 0; pass < shader_->passCount(); ++pass) {
      const GpuProgram* program = shader_->Program(pass);
      if (program == nullptr) continue;
      program->Use();
      // The quads' corners are already in world space, hence the identity as object matrix.
      program->SetMatrices(viewProjection, glm::mat4(1.0f));
      program->SetProperties(&inputs_, material_);
      buffers_.Draw();
      ++calls;
    }
    vertices_.clear();
    return calls;
  }

 private:

  std::vector<SpriteVertex> vertices_;
  SampledTexture* texture_ = nullptr;
  Material* material_ = nullptr;
  Shader* shader_ = nullptr;
  bool blockOfOwn_ = false;
  MaterialPropertyBlock inputs_;
  SpriteQuadBuffers buffers_;
};

FrameRenderer::FrameRenderer() : sprites_(std::make_unique<SpriteBatch>()) {}

// Defined here, where SpriteBatch is a complete type, as unique_ptr needs in order to delete it.
FrameRenderer::~FrameRenderer() = default;

const std::shared_ptr<RenderTexture>& FrameRenderer::screenTarget() {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // Made on first use and again when the Screen changes size; a shared_ptr taken earlier keeps the
  // old texture alive.
  if (screen_ == nullptr || screen_->width() != width || screen_->height() != height) {
    screen_ = std::make_shared<RenderTexture>(width, height, 24);
  }
  return screen_;
}

void FrameRenderer::RenderFrame() {
  stats_ = {};
  std::vector<Renderer*> renderers;
  if (engine::Engine::HasCurrent()) renderers = engine::Engine::Current().FindObjectsOfType<Renderer>();
  // Cleared once, before the loop, since collect only sets the flag: a renderer seen by one camera
  // stays visible when the next one misses it.
  for (Renderer* renderer : renderers) renderer->visible_ = false;
  for (Camera* camera : Camera::allCameras()) {
    const std::vector<DrawItem> items = collect(*camera, renderers);
    if (!RenderContext::Available()) continue;
    drawCamera(*camera, camera->targetTexture != nullptr ? camera->targetTexture : screenTarget(), items);
  }
#ifndef NDEBUG
  // Only after drawing: a frame without cameras must not make the context.
  if (stats_.cameras > 0) RenderContext::CheckErrors("the frame");
#endif
  lastStats_ = stats_;
}

// Clears no visibility flags, so it can add to those of the last frame but not take any away. Its
// counts go into stats_, which the next RenderFrame resets; lastStats_ is left alone.
void FrameRenderer::RenderCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target) {
  if (!RenderContext::Available()) return;
  std::vector<Renderer*> renderers;
  if (engine::Engine::HasCurrent()) renderers = engine::Engine::Current().FindObjectsOfType<Renderer>();
  const auto& drawnInto =
      target != nullptr ? target : (camera.targetTexture != nullptr ? camera.targetTexture : screenTarget());
  drawCamera(camera, drawnInto, collect(camera, renderers));
}

void FrameRenderer::drawCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target,
                               const std::vector<DrawItem>& items) {
  ++stats_.cameras;
  std::shared_ptr<RenderTexture> source;
  RenderTexture* drawnInto = target.get();
  if (camera.postProcess) {
    source = RenderTexture::GetTemporary(target->width(), target->height(), 24, target->format());
    drawnInto = source.get();
  }
  // Fractions become pixels: 0.5 of a width of 1280 is 640. The casts below drop any remainder.
  const Rect view{camera.rect.x * static_cast<float>(drawnInto->width()),
                  camera.rect.y * static_cast<float>(drawnInto->height()),
                  camera.rect.width * static_cast<float>(drawnInto->width()),
                  camera.rect.height * static_cast<float>(drawnInto->height())};
  if (Graphics::BindTarget(*drawnInto, static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.width),
                           static_cast<int>(view.height))) {
    // glClear ignores the viewport and is bounded by the scissor box, so the test must be on
    // before the clears.
    glEnable(GL_SCISSOR_TEST);
    // A depth clear has no effect while depth writes are masked, and GpuProgram::Use leaves them
    // masked after a pass without zWrite.
    glDepthMask(GL_TRUE);
    const glm::vec4& background = camera.backgroundColor;
    glClearColor(background.r, background.g, background.b, background.a);
    if (camera.clearFlags == CameraClearFlags::SolidColor) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.clearFlags == CameraClearFlags::Depth) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes too, so a later pass over the same geometry is not rejected by the depth
    // of an earlier one.
    glDepthFunc(GL_LEQUAL);
    // IntoTarget's flip reverses the winding of triangles; without culling that does not matter.
    glDisable(GL_CULL_FACE);
    drawItems(items, IntoTarget(camera.viewProjectionMatrix()));
    glDisable(GL_SCISSOR_TEST);
  }
  if (source != nullptr) {
    // Called through a copy: a hook may clear or replace itself while it runs.
    const Camera::PostProcess hook = camera.postProcess;
    hook(source, target);
    RenderTexture::ReleaseTemporary(source);
  }
}

std::vector<FrameRenderer::DrawItem> FrameRenderer::collect(const Camera& camera,
                                                            const std::vector<Renderer*>& renderers) {
  const glm::mat4 worldToCamera = camera.worldToCameraMatrix();
  const glm::mat4 viewProjection = camera.projectionMatrix() * worldToCamera;
  std::vector<DrawItem> items;
  items.reserve(renderers.size());
  for (Renderer* renderer : renderers) {
    // Renderer::IsVisibleTo, with the matrices worked out once and a sprite's quad once.
    Material* material = renderer->sharedMaterial().get();
    if (material == nullptr || !camera.DrawsLayer(renderer->gameObject().layer()) || !renderer->hasSomethingToDraw()) {
      continue;
    }
    auto* sprite = dynamic_cast<SpriteRenderer*>(renderer);
    DrawItem item{renderer, material, nullptr, sprite, nullptr, {}, 0.0f};
    Bounds bounds;
    if (sprite != nullptr) {
      item.quad = sprite->WorldQuad();
      item.texture = sprite->sprite->texture().get();
      bounds = SpriteRenderer::BoundsOf(item.quad);
    } else {
      bounds = renderer->bounds();
    }
    if (!Camera::InView(bounds, viewProjection)) continue;
    renderer->visible_ = true;
    item.shader = material->shader().get();
    // Camera space has negative z in front, so a centre at z -7 is at distance 7. This is depth
    // along the view axis, not the length of the line to the object.
    item.distance = -(worldToCamera * glm::vec4(bounds.center, 1.0f)).z;
    items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(), drawsBefore);
  return items;
}

// Draws the items strictly in their order. With one pass each, two sprites of texture A, one of B,
// a non-sprite and another A make four draw calls: both A's together, B, the non-sprite, and the
// last A, which cannot join the first two.
void FrameRenderer::drawItems(const std::vector<DrawItem>& items, const glm::mat4& viewProjection) {
  for (const DrawItem& item : items) {
    if (item.sprite != nullptr) {
      if (!sprites_->Accepts(item)) {
        stats_.drawCalls += sprites_->Flush(viewProjection);
        sprites_->Begin(item);
      }
      sprites_->Add(item);
      ++stats_.spritesDrawn;
      continue;
    }
    // The sprites gathered so far come earlier in the order, so they must be drawn before this
    // item.
    stats_.drawCalls += sprites_->Flush(viewProjection);
    const glm::mat4 objectToWorld = item.renderer->transform().localToWorldMatrix();
    for (int pass = 0; pass < item.shader->passCount(); ++pass) {
      const GpuProgram* program = item.shader->Program(pass);
      if (program == nullptr) continue;
      program->Use();
      program->SetMatrices(viewProjection, objectToWorld);
      program->SetProperties(&item.renderer->propertyBlock(), item.material);
      if (item.renderer->DrawGeometry()) ++stats_.drawCalls;
    }
  }
  // No item follows to push the last run out, and it must be drawn with this camera's matrix.
  stats_.drawCalls += sprites_->Flush(viewProjection);
}

}  // namespace ashen::render
