// Draws the UI stage over what the cameras drew: the UI root's objects in drawing order, in the
// root's content scale. Loaders show their package image (nine-sliced when it has a grid) or
// their texture, text fields their text in their format, progress bars a track and a fill.
// Hidden objects and their children are left out.
#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/render/overlay_batch.h"
#include "platform/render/texture.h"
#include "platform/ui/package_description.h"
#include "platform/ui/glyph_cache.h"

namespace ashen::render {
class RenderTexture;
class SampledTexture;
}  // namespace ashen::render

namespace ashen::ui {

class GLoader;
class GObject;
class GProgressBar;
class GTextField;
struct PackageItem;

class StagePainter {
 public:
  // The draw calls of the stage, drawn over `target`; 0 without a render context.
  int Draw(render::RenderTexture& target);
  GlyphCache& glyphs() { return glyphs_; }

 private:
  struct Box {
    glm::vec2 topLeft;
    glm::vec2 size;
  };

  void paint(const GObject& object, glm::vec2 parentOrigin);
  void paintLoader(const GLoader& loader, const Box& box);
  void paintSliced(const std::shared_ptr<render::Texture>& texture, const PixelRect& source,
                   const std::optional<PixelRect>& scale9, const Box& box);
  void paintText(const GTextField& field, const Box& box);
  void paintBar(const GProgressBar& bar, const Box& box);
  void add(const std::shared_ptr<render::SampledTexture>& texture, const Box& box, glm::vec2 uvTopLeft,
           glm::vec2 uvBottomRight, glm::u8vec4 color = {255, 255, 255, 255});

  render::OverlayBatch batch_;
  GlyphCache glyphs_;
  float scale_ = 1;
};

}  // namespace ashen::ui
