// Lays a UTF-8 text out in lines: glyphs placed from the top left of the text's box, lines broken
// at "\n" and, with a width to fit, before a glyph that would cross it. Bytes that are not UTF-8
// read as U+FFFD. Glyphs the font lacks come from the fallback face when it has them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font_face.h"
#include "platform/ui/glyph_cache.h"

namespace ashen::ui {

struct LaidGlyph {
  const FontFace* face;
  char32_t codePoint;
  // The glyph picture's top left corner in the text's box.
  float x;
  float y;
  GlyphCache::Glyph glyph;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  float width = 0;
  float height = 0;
  int lines = 0;
};

// The code points of `text`; each byte of a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t codePoint);

// `maxWidth` 0 or less: lines break only at "\n". With a null cache only the sizes are worked out.
TextLayout LayOutText(std::string_view text, const FontFace& face, const FontFace* fallback, int pixelSize,
                      float maxWidth, GlyphCache* cache);

}  // namespace ashen::ui
