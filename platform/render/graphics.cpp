/*
 * Draws a picture over a whole target for post-processing, and points the viewport at a target for
 * other drawing such as the overlay batch. Blit binds the destination, then draws the same six
 * vertices once per chosen shader pass, handing each pass the source through a property block. The
 * quad and the plain-copy material are made on first use and kept for later blits, the quad only
 * once a render context is known to exist. Blit leaves the destination bound, with depth and
 * scissor tests off.
 */
#include "platform/render/graphics.h"

#include <array>

#include "platform/log/engine_log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/gl.h"
#include "platform/render/gl_names.h"
#include "platform/render/gpu_program.h"
#include "platform/render/material.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/vertex_layout.h"

namespace ashen::render {
namespace {

// Two triangles over the whole target. Every draw flips y into its target (so the first row of
// a texture is the picture's top), hence v = 1 at clip y = -1.
struct FullTargetQuad {
  GlVertexArray vertexArray;
  GlBuffer vertexBuffer;

  FullTargetQuad() {
    constexpr glm::u8vec4 kWhite{255, 255, 255, 255};
    const std::array<SpriteVertex, 6> vertices{{
        {{-1.0f, 1.0f, 0.0f}, kWhite, {0.0f, 0.0f}},
        {{1.0f, 1.0f, 0.0f}, kWhite, {1.0f, 0.0f}},
        {{1.0f, -1.0f, 0.0f}, kWhite, {1.0f, 1.0f}},
        {{-1.0f, 1.0f, 0.0f}, kWhite, {0.0f, 0.0f}},
        {{1.0f, -1.0f, 0.0f}, kWhite, {1.0f, 1.0f}},
        {{-1.0f, -1.0f, 0.0f}, kWhite, {0.0f, 1.0f}},
    }};
    vertexArray = GlVertexArray::Make();
    vertexBuffer = GlBuffer::Make();
    glBindVertexArray(vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
    DescribeSpriteVertices();
  }

  void Draw() const {
    glBindVertexArray(vertexArray.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
};

Material& CopyMaterial() {
  static Material copy(Shader::Find(kBlitShaderName));
  return copy;
}

const int kMainTex = PropertyToID("_MainTex");

}  // namespace

bool Graphics::BindTarget(RenderTexture& target, int x, int y, int width, int height) {
  if (!target.BindAsTarget()) return false;
  // y counts from the bottom, but drawing is flipped inside the target, so the rectangle is
  // mirrored: in a target 100 high, y = 10 with height 30 starts at 100 - 10 - 30 = 60.
  const int flippedY = target.height() - y - height;
  glViewport(x, flippedY, width, height);
  glScissor(x, flippedY, width, height);
  return true;
}

void Graphics::Blit(const std::shared_ptr<SampledTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                    Material* material, int pass) {
  if (destination == nullptr) {
    log::EngineLog::Write(log::LogKind::Error, "Blit without a destination: nothing drawn");
    return;
  }
  if (!RenderContext::Available() || !BindTarget(*destination, 0, 0, destination->width(), destination->height())) {
    return;
  }
  static const FullTargetQuad quad;
  Material& drawn = material != nullptr ? *material : CopyMaterial();
  Shader& shader = *drawn.shader();
  // The source goes into the block, which is searched before the material, so it wins over a
  // "_MainTex" the material holds and leaves that material unchanged.
  MaterialPropertyBlock input;
  input.SetTexture(kMainTex, source);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  const int first = pass < 0 ? 0 : pass;
  const int last = pass < 0 ? shader.passCount() - 1 : pass;
  for (int index = first; index <= last; ++index) {
    const GpuProgram* program = shader.Program(index);
    // A pass without a program is skipped; the remaining passes still draw.
    if (program == nullptr) continue;
    program->Use();
    program->SetProperties(&input, &drawn);
    quad.Draw();
  }
}

}  // namespace ashen::render
