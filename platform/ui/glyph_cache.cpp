#include "platform/ui/glyph_cache.h"

#include <algorithm>
#include <vector>

namespace ashen::ui {
namespace {

// A texel of space between glyphs keeps bilinear sampling from bleeding a neighbour in.
constexpr int kPadding = 1;

std::shared_ptr<render::Texture> blankAtlas() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(GlyphCache::kAtlasSize) * GlyphCache::kAtlasSize * 4, 255);
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 0;
  return std::make_shared<render::Texture>("UIGlyphs", GlyphCache::kAtlasSize, GlyphCache::kAtlasSize,
                                           render::TextureFormat::RGBA32, std::move(pixels));
}

}  // namespace

GlyphCache::GlyphCache() : atlas_(blankAtlas()) {}

GlyphCache::Glyph GlyphCache::Get(const FontFace& face, char32_t codePoint, int pixelSize) {
  const Key key{&face, codePoint, pixelSize};
  if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
  const FontFace::GlyphBitmap bitmap = face.Rasterize(codePoint, static_cast<float>(pixelSize));
  Glyph glyph{bitmap.width, bitmap.height, bitmap.xOffset, bitmap.yOffset, 0, 0};
  if (bitmap.coverage.empty() || !place(bitmap.width, bitmap.height, glyph.atlasX, glyph.atlasY)) {
    glyph.width = glyph.height = 0;
    return glyphs_.emplace(key, glyph).first->second;
  }
  const auto pixels = atlas_->GetRawTextureData();
  const auto width = static_cast<std::size_t>(bitmap.width);
  const auto left = static_cast<std::size_t>(glyph.atlasX);
  for (std::size_t row = 0; row < static_cast<std::size_t>(bitmap.height); ++row) {
    const std::size_t atlasRow = static_cast<std::size_t>(glyph.atlasY) + row;
    for (std::size_t column = 0; column < width; ++column) {
      pixels[(atlasRow * kAtlasSize + left + column) * 4 + 3] = bitmap.coverage[row * width + column];
    }
  }
  dirty_ = true;
  return glyphs_.emplace(key, glyph).first->second;
}

const std::shared_ptr<render::Texture>& GlyphCache::atlas() {
  if (dirty_) atlas_->Apply();
  dirty_ = false;
  return atlas_;
}

// Rows of glyphs, each as tall as its tallest; a glyph that fits nowhere empties the atlas once.
bool GlyphCache::place(int width, int height, int& x, int& y) {
  if (width + kPadding > kAtlasSize || height + kPadding > kAtlasSize) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (shelfX_ + width + kPadding > kAtlasSize) {
      shelfY_ += shelfHeight_;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding <= kAtlasSize) {
      x = shelfX_;
      y = shelfY_;
      shelfX_ += width + kPadding;
      shelfHeight_ = std::max(shelfHeight_, height + kPadding);
      return true;
    }
    startOver();
  }
  return false;
}

void GlyphCache::startOver() {
  ++restarts_;
  glyphs_.clear();
  atlas_ = blankAtlas();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  dirty_ = true;
}

}  // namespace ashen::ui
