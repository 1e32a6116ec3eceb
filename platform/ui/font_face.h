// A TrueType or OpenType face (the first of a collection) read from a font file's bytes, and the
// metrics and glyph pictures the UI's text needs from it. The built-in face is the player's own
// font, which covers Latin and Chinese text; texts fall back to it for glyphs their font lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ashen::ui {

class FontFace {
 public:
  struct VerticalMetrics {
    float ascent;
    float descent;  // negative, below the baseline
    float lineGap;
  };
  // One glyph's coverage picture, a byte per pixel, and where it sits from the pen position.
  struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;  // from the baseline, downwards
    std::vector<std::uint8_t> coverage;
  };

  // The face, or null with one engine-log line when the bytes are not a font. `name` is for logs.
  static std::shared_ptr<FontFace> FromBytes(std::string name, std::vector<std::uint8_t> fileBytes);
  // The player's own font; null (logged once) when its file cannot be read.
  static std::shared_ptr<FontFace> Builtin();

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& name() const { return name_; }
  bool HasGlyph(char32_t codePoint) const;
  // In pixels for a font size (the em height) of `pixelSize`.
  VerticalMetrics Metrics(float pixelSize) const;
  float Advance(char32_t codePoint, float pixelSize) const;
  float Kerning(char32_t left, char32_t right, float pixelSize) const;
  GlyphBitmap Rasterize(char32_t codePoint, float pixelSize) const;

 private:
  struct Info;
  FontFace(std::string name, std::vector<std::uint8_t> fileBytes, std::unique_ptr<Info> info);
  float scaleFor(float pixelSize) const;

  std::string name_;
  std::vector<std::uint8_t> fileBytes_;  // the face reads from these while it lives
  std::unique_ptr<Info> info_;
};

}  // namespace ashen::ui
