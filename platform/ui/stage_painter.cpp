/*
 * Walks the UI root's object tree and turns it into rectangles collected in one overlay batch.
 * Draw opens the batch, reads the scale for this pass and hands the root's children to paint,
 * which recurses and picks a painter by runtime type. The painters all end in add, so they must
 * run between the batch's Begin and End. The scale stored by Draw is shared state: it sizes the
 * boxes, the nine-slice borders and the font.
 */
#include "platform/ui/stage_painter.h"

#include <array>
#include <cmath>

#include "platform/render/render_texture.h"
#include "platform/ui/font_face.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_loader.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"

namespace ashen::ui {
namespace {

constexpr glm::u8vec4 kBarTrack{0, 0, 0, 150};
constexpr glm::u8vec4 kBarFill{96, 200, 96, 255};

// Three spans along one side of a nine-slice: the near border, the stretched centre and the
// far border, from `start` over `length` target pixels; borders keep their size times `scale`.
std::array<float, 4> sliceEdges(float start, float length, float nearBorder, float farBorder, float scale) {
  // The near border is served first when the target is too short for both. With start 0, length 3,
  // borders 2 and 2 and scale 1, the edges are 0, 2, 2, 3: the centre vanishes and the far border
  // keeps one pixel. The edges never run backwards.
  const float nearEnd = start + std::min(nearBorder * scale, length);
  const float farStart = std::max(nearEnd, start + length - farBorder * scale);
  return {start, nearEnd, farStart, start + length};
}

}  // namespace

int StagePainter::Draw(render::RenderTexture& target) {
  if (!batch_.Begin(target)) return 0;
  const UIRoot& root = UIRoot::Instance();
  scale_ = root.contentScaleFactor();
  for (const auto& object : root.children()) paint(*object, {0, 0});
  return batch_.End();
}

void StagePainter::paint(const GObject& object, glm::vec2 parentOrigin) {
  if (!object.visible() || object.isDisposed()) return;
  // The origin stays in unscaled units because children add their own positions to it. Passing the
  // scaled corner down would apply the scale once more at each level.
  const glm::vec2 origin = parentOrigin + glm::vec2(object.x(), object.y());
  const Box box{origin * scale_, glm::vec2(object.width(), object.height()) * scale_};
  // The casts are independent tests, not alternatives, and the component test comes last so that
  // children are added after their parent's own look and cover it.
  if (const auto* loader = dynamic_cast<const GLoader*>(&object)) paintLoader(*loader, box);
  if (const auto* bar = dynamic_cast<const GProgressBar*>(&object)) paintBar(*bar, box);
  if (const auto* text = dynamic_cast<const GTextField*>(&object)) paintText(*text, box);
  if (const auto* component = dynamic_cast<const GComponent*>(&object)) {
    for (const auto& child : component->children()) {
      if (child != nullptr) paint(*child, origin);
    }
  }
}

void StagePainter::paintLoader(const GLoader& loader, const Box& box) {
  // A texture set on the loader wins over its url, which is then not looked up.
  if (const auto& shown = loader.nTexture()) {
    paintSliced(shown->nativeTexture(), shown->region(), loader.scale9Grid(), box);
    return;
  }
  const PackageItem* item = loader.url().empty() ? nullptr : UIPackage::GetItemByURL(loader.url());
  if (item == nullptr || item->type() != ObjectType::Image) return;
  const auto atlas = item->owner->GetAtlas(item->image.atlas);
  if (atlas == nullptr) return;
  const PixelRect whole{0, 0, static_cast<float>(atlas->width()), static_cast<float>(atlas->height())};
  paintSliced(atlas, item->image.rect.value_or(whole), item->image.scale9, box);
}

// Nine pieces; without a grid the centre is the whole source and the borders are empty.
void StagePainter::paintSliced(const std::shared_ptr<render::Texture>& texture, const PixelRect& source,
                               const std::optional<PixelRect>& scale9, const Box& box) {
  const auto textureWidth = static_cast<float>(texture->width());
  const auto textureHeight = static_cast<float>(texture->height());
  const PixelRect grid = scale9.value_or(PixelRect{0, 0, source.width, source.height});
  // The far border is what the grid leaves over: a source 6 wide with a grid at 2 of width 2 gives
  // 6 - 2 - 2 = 2.
  const auto columns = sliceEdges(box.topLeft.x, box.size.x, grid.x, source.width - grid.x - grid.width, scale_);
  const auto rows = sliceEdges(box.topLeft.y, box.size.y, grid.y, source.height - grid.y - grid.height, scale_);
  const std::array<float, 4> sourceColumns{source.x, source.x + grid.x, source.x + grid.x + grid.width,
                                           source.x + source.width};
  const std::array<float, 4> sourceRows{source.y, source.y + grid.y, source.y + grid.y + grid.height,
                                        source.y + source.height};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      const Box piece{{columns[column], rows[row]}, {columns[column + 1] - columns[column], rows[row + 1] - rows[row]}};
      // Empty borders and squeezed centres end here, so a picture without a grid adds just its
      // centre piece.
      if (piece.size.x <= 0 || piece.size.y <= 0) continue;
      add(texture, piece, {sourceColumns[column] / textureWidth, sourceRows[row] / textureHeight},
          {sourceColumns[column + 1] / textureWidth, sourceRows[row + 1] / textureHeight});
    }
  }
}

void StagePainter::paintText(const GTextField& field, const Box& box) {
  const auto face = field.face();
  if (face == nullptr || field.text().empty()) return;
  // The size is scaled before layout, so glyphs are made at target resolution instead of being
  // stretched: size 32 at scale 1.5 asks for 48 pixels. The lower bound keeps tiny scales from
  // asking for size 0.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(field.textFormat().size) * scale_)));
  const float maxWidth = field.autoSize() == AutoSizeType::Both ? 0.0f : box.size.x;
  const TextLayout layout = LayOutText(field.text(), *face, FontFace::Builtin().get(), pixelSize, maxWidth, &glyphs_);
  const auto& atlas = glyphs_.atlas();
  const auto atlasSize = static_cast<float>(GlyphCache::kAtlasSize);
  for (const LaidGlyph& laid : layout.glyphs) {
    const GlyphCache::Glyph& glyph = laid.glyph;
    // Rounding the box corner rather than each glyph's position shifts the whole text by one
    // amount and leaves the laid-out spacing intact.
    const Box quad{{std::round(box.topLeft.x) + laid.x, std::round(box.topLeft.y) + laid.y},
                   {static_cast<float>(glyph.width), static_cast<float>(glyph.height)}};
    add(atlas, quad, glm::vec2(glyph.atlasX, glyph.atlasY) / atlasSize,
        glm::vec2(glyph.atlasX + glyph.width, glyph.atlasY + glyph.height) / atlasSize, field.textFormat().color);
  }
}

void StagePainter::paintBar(const GProgressBar& bar, const Box& box) {
  add(nullptr, box, {0, 0}, {1, 1}, kBarTrack);
  // The fill is added after the track to lie over it; at fraction 0 it has no width and is left
  // out.
  const Box fill{box.topLeft, {box.size.x * static_cast<float>(bar.fraction()), box.size.y}};
  if (fill.size.x > 0) add(nullptr, fill, {0, 0}, {1, 1}, kBarFill);
}

void StagePainter::add(const std::shared_ptr<render::SampledTexture>& texture, const Box& box, glm::vec2 uvTopLeft,
                       glm::vec2 uvBottomRight, glm::u8vec4 color) {
  batch_.Add(texture, {box.topLeft.x, box.topLeft.y, box.size.x, box.size.y, uvTopLeft, uvBottomRight, color});
}

}  // namespace ashen::ui
