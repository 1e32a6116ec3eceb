#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace ashen::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte starts and the bits it carries; 0 for a byte that
// cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool validScalar(char32_t value, int length) {
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return value >= kSmallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = sequenceLength(lead);
    if (length == 1) {
      decoded.push_back(lead);
      ++at;
      continue;
    }
    char32_t value = length == 0 ? 0 : lead & (0x7F >> length);
    std::size_t taken = 1;
    const auto expected = static_cast<std::size_t>(length);
    while (taken < expected && at + taken < text.size() &&
           (static_cast<unsigned char>(text[at + taken]) & 0xC0) == 0x80) {
      value = (value << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
      ++taken;
    }
    decoded.push_back(length > 0 && taken == expected && validScalar(value, length) ? value : kReplacement);
    at += taken;
  }
  return decoded;
}

std::string EncodeUtf8(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
  return out;
}

TextLayout LayOutText(std::string_view text, const FontFace& face, const FontFace* fallback, int pixelSize,
                      float maxWidth, GlyphCache* cache) {
  TextLayout layout;
  const auto size = static_cast<float>(pixelSize);
  const FontFace::VerticalMetrics metrics = face.Metrics(size);
  const float lineHeight = std::ceil(metrics.ascent - metrics.descent + metrics.lineGap);
  float penX = 0;
  float baseline = std::round(metrics.ascent);
  char32_t previous = 0;
  layout.lines = 1;
  const auto newLine = [&] {
    layout.width = std::max(layout.width, penX);
    penX = 0;
    baseline += lineHeight;
    previous = 0;
    ++layout.lines;
  };
  for (const char32_t codePoint : DecodeUtf8(text)) {
    if (codePoint == U'\n') {
      newLine();
      continue;
    }
    const FontFace& drawn = face.HasGlyph(codePoint) || fallback == nullptr || !fallback->HasGlyph(codePoint) ? face : *fallback;
    const float kerning = previous != 0 && &drawn == &face ? face.Kerning(previous, codePoint, size) : 0.0f;
    const float advance = drawn.Advance(codePoint, size);
    if (maxWidth > 0 && penX > 0 && penX + kerning + advance > maxWidth) newLine();
    penX += previous != 0 ? kerning : 0.0f;
    if (cache != nullptr) {
      const GlyphCache::Glyph glyph = cache->Get(drawn, codePoint, pixelSize);
      if (glyph.width > 0) {
        layout.glyphs.push_back({&drawn, codePoint, std::round(penX) + static_cast<float>(glyph.xOffset),
                                 baseline + static_cast<float>(glyph.yOffset), glyph});
      }
    }
    penX += advance;
    previous = codePoint;
  }
  layout.width = std::max(layout.width, penX);
  layout.height = static_cast<float>(layout.lines) * lineHeight;
  return layout;
}

}  // namespace ashen::ui
