#include "platform/ui/font_face.h"

#include <fstream>
#include <iterator>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/log/engine_log.h"

namespace ashen::ui {

struct FontFace::Info {
  stbtt_fontinfo font{};
};

std::shared_ptr<FontFace> FontFace::FromBytes(std::string name, std::vector<std::uint8_t> fileBytes) {
  auto info = std::make_unique<Info>();
  const int offset = fileBytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(fileBytes.data(), 0);
  // stb_truetype trusts the tables it is pointed at; the offset must leave room for the table
  // directory it reads first.
  if (offset < 0 || static_cast<std::size_t>(offset) + 12 > fileBytes.size() ||
      stbtt_InitFont(&info->font, fileBytes.data(), offset) == 0) {
    log::EngineLog::Write(log::LogKind::Error, "FontFace: " + name + " is not a font file");
    return nullptr;
  }
  return std::shared_ptr<FontFace>(new FontFace(std::move(name), std::move(fileBytes), std::move(info)));
}

std::shared_ptr<FontFace> FontFace::Builtin() {
  static const std::shared_ptr<FontFace> builtin = [] {
    std::ifstream in(ASHEN_BUILTIN_FONT_FILE, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return FromBytes("builtin", std::move(bytes));
  }();
  return builtin;
}

FontFace::FontFace(std::string name, std::vector<std::uint8_t> fileBytes, std::unique_ptr<Info> info)
    : name_(std::move(name)), fileBytes_(std::move(fileBytes)), info_(std::move(info)) {
  // stbtt keeps a pointer into the bytes it was given; moving the vector keeps its buffer.
  info_->font.data = fileBytes_.data();
}

FontFace::~FontFace() = default;

float FontFace::scaleFor(float pixelSize) const { return stbtt_ScaleForPixelHeight(&info_->font, pixelSize); }

bool FontFace::HasGlyph(char32_t codePoint) const {
  return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codePoint)) != 0;
}

FontFace::VerticalMetrics FontFace::Metrics(float pixelSize) const {
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &lineGap);
  const float scale = scaleFor(pixelSize);
  return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale, static_cast<float>(lineGap) * scale};
}

float FontFace::Advance(char32_t codePoint, float pixelSize) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codePoint), &advance, &bearing);
  return static_cast<float>(advance) * scaleFor(pixelSize);
}

float FontFace::Kerning(char32_t left, char32_t right, float pixelSize) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right))) *
         scaleFor(pixelSize);
}

FontFace::GlyphBitmap FontFace::Rasterize(char32_t codePoint, float pixelSize) const {
  GlyphBitmap glyph;
  const float scale = scaleFor(pixelSize);
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(codePoint), scale, scale, &x0, &y0, &x1, &y1);
  glyph.width = x1 - x0;
  glyph.height = y1 - y0;
  glyph.xOffset = x0;
  glyph.yOffset = y0;
  if (glyph.width <= 0 || glyph.height <= 0) return {};
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
  stbtt_MakeCodepointBitmap(&info_->font, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale,
                            static_cast<int>(codePoint));
  return glyph;
}

}  // namespace ashen::ui
