/*
 * Gathers quads and draws them when the texture changes or End is called. Begin binds the target
 * and turns off the depth and scissor tests once, and flush relies on that state, so other code
 * must not bind another target or change it before End. With the depth test off, later quads land
 * on top of earlier ones, so batches go out in the order of Add.
 */
#include "platform/render/overlay_batch.h"

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/builtin_shaders.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_program.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"

namespace ashen::render {
namespace {

const int kMainTex = PropertyToID("_MainTex");

}  // namespace

OverlayBatch::OverlayBatch() : material_(std::make_shared<Material>(Shader::Find(kSpriteShaderName))) {}

OverlayBatch::~OverlayBatch() = default;

bool OverlayBatch::Begin(RenderTexture& target) {
  vertices_.clear();
  texture_.reset();
  drawCalls_ = 0;
  drawing_ = RenderContext::Available() && Graphics::BindTarget(target, 0, 0, target.width(), target.height());
  width_ = target.width();
  height_ = target.height();
  if (drawing_) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
  }
  return drawing_;
}

void OverlayBatch::Add(const std::shared_ptr<SampledTexture>& texture, const Quad& quad) {
  if (!drawing_) return;
  // The gathered quads belong to the old texture, so they are drawn before it is replaced. Quads
  // with textures A, A, B, A make three batches.
  if (texture != texture_) {
    flush();
    texture_ = texture;
  }
  const float left = quad.x;
  const float top = quad.y;
  const float right = quad.x + quad.width;
  const float bottom = quad.y + quad.height;
  // Shaders take v upwards, with the texture's first row at v = 1.
  const glm::vec2 uv0{quad.uvTopLeft.x, 1.0f - quad.uvTopLeft.y};
  const glm::vec2 uv1{quad.uvBottomRight.x, 1.0f - quad.uvBottomRight.y};
  vertices_.push_back({{left, top, 0}, quad.color, {uv0.x, uv0.y}});
  vertices_.push_back({{right, top, 0}, quad.color, {uv1.x, uv0.y}});
  vertices_.push_back({{right, bottom, 0}, quad.color, {uv1.x, uv1.y}});
  vertices_.push_back({{left, bottom, 0}, quad.color, {uv0.x, uv1.y}});
}

int OverlayBatch::End() {
  // flush does nothing once drawing_ is false, so it has to come first.
  flush();
  drawing_ = false;
  texture_.reset();
  return drawCalls_;
}

void OverlayBatch::flush() {
  if (!drawing_ || vertices_.empty()) return;
  buffers_.Upload(vertices_);
  // Pixel rows run downwards and a target's first row is the top of its picture.
  const glm::mat4 pixelsToClip = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_));
  // Without this, an untextured batch would still be drawn with the previous batch's texture; left
  // unset, it falls back to white and shows the quads' own colour.
  inputs_.Clear();
  if (texture_ != nullptr) inputs_.SetTexture(kMainTex, texture_);
  Shader& shader = *material_->shader();
  for (int pass = 0; pass < shader.passCount(); ++pass) {
    const GpuProgram* program = shader.Program(pass);
    if (program == nullptr) continue;
    program->Use();
    program->SetMatrices(pixelsToClip, glm::mat4(1.0f));
    program->SetProperties(&inputs_, material_.get());
    buffers_.Draw();
    // A batch counts once for each pass that has a program.
    ++drawCalls_;
  }
  vertices_.clear();
}

}  // namespace ashen::render
