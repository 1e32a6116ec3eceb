// The pictures of the glyphs the UI has drawn, packed in rows into one atlas texture (white, the
// coverage in alpha, so the UI's one shader tints it). Glyphs are kept by face, code point and
// pixel size; a full atlas starts over empty, and the glyphs in use are packed again as asked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "platform/render/texture.h"
#include "platform/ui/font_face.h"

namespace ashen::ui {

class GlyphCache {
 public:
  struct Glyph {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    // Texel position of the top left corner in the atlas.
    int atlasX = 0;
    int atlasY = 0;
  };

  static constexpr int kAtlasSize = 1024;

  GlyphCache();

  // Rasterizes the glyph on first use. A glyph larger than the atlas is empty. A glyph handed out
  // earlier stays in place until the atlas starts over (restarts() tells).
  Glyph Get(const FontFace& face, char32_t codePoint, int pixelSize);
  // The atlas with every glyph handed out so far uploaded.
  const std::shared_ptr<render::Texture>& atlas();
  // How often the atlas filled up and started over.
  int restarts() const { return restarts_; }

 private:
  using Key = std::tuple<const FontFace*, char32_t, int>;

  bool place(int width, int height, int& x, int& y);
  void startOver();

  std::shared_ptr<render::Texture> atlas_;
  std::map<Key, Glyph> glyphs_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool dirty_ = false;
  int restarts_ = 0;
};

}  // namespace ashen::ui
