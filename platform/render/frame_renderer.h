// The render of a frame: every enabled camera in depth order into its target texture or the
// screen target, an offscreen texture the size of the engine's Screen.
//
// Per camera: renderers on a layer it draws and inside its view, opaque ones first (grouped by
// shader and material, near to far), then transparent ones by sorting layer, sorting order and
// distance (far to near). Sprites that follow one another in that order with the same texture,
// material and no property block of their own are drawn together: their quads are transformed
// on the CPU into one streamed vertex buffer and drawn with one call per shader pass.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

namespace ashen::render {

class Camera;
class Renderer;
class RenderTexture;

class FrameRenderer {
 public:
  struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int spritesDrawn = 0;
  };

  FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;
  ~FrameRenderer();

  // Draws the current engine's cameras. Without a render context only the renderers' visibility
  // is brought up to date. Debug builds log any GL error left pending at the end.
  void RenderFrame();
  // Draws one camera into `target` (null: its own target or the screen target), its
  // post-process hook included.
  void RenderCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target = nullptr);
  // The texture the cameras without a target texture draw into, the size of the Screen.
  const std::shared_ptr<RenderTexture>& screenTarget();
  const FrameStats& lastFrameStats() const { return lastStats_; }

 private:
  struct DrawItem;
  class SpriteBatch;

  static bool drawsBefore(const DrawItem& a, const DrawItem& b);

  void drawCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target, const std::vector<DrawItem>& items);
  // What `camera` draws, in drawing order; marks those renderers visible.
  std::vector<DrawItem> collect(const Camera& camera, const std::vector<Renderer*>& renderers);
  void drawItems(const std::vector<DrawItem>& items, const glm::mat4& viewProjection);

  std::unique_ptr<SpriteBatch> sprites_;
  std::shared_ptr<RenderTexture> screen_;
  FrameStats stats_;
  FrameStats lastStats_;
};

}  // namespace ashen::render
