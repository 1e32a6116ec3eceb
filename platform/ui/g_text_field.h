// A line or block of text, drawn in its text format: the font registered under the format's
// font name (the built-in font when none is, or for glyphs the font lacks), size, boldness and
// colour. The autosize mode says how the field and its text fit each other.
#pragma once

#include <cstdint>
#include <string>

#include <glm/gtc/type_precision.hpp>

#include "platform/ui/g_object.h"

namespace ashen::ui {

class FontFace;

struct TextFormat {
  std::string font;
  int size = 24;
  bool bold = false;
  glm::u8vec4 color{0, 0, 0, 255};

  bool operator==(const TextFormat&) const = default;
};

// The numbers are the game's.
enum class AutoSizeType { None = 0, Both = 1, Height = 2, Shrink = 3 };

class GTextField : public GObject {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { Assign(text_, std::move(text)); }

  const TextFormat& textFormat() const { return textFormat_; }
  void SetTextFormat(TextFormat format) { Assign(textFormat_, std::move(format)); }
  AutoSizeType autoSize() const { return autoSize_; }
  void SetAutoSize(AutoSizeType mode) { Assign(autoSize_, mode); }

  // The face the format names; the built-in one when no font is registered under that name.
  std::shared_ptr<FontFace> face() const;
  // The height of the text laid out in the field's width (any width when the field grows with
  // its text); 0 without a font.
  float textHeight() const;

 private:
  std::string text_;
  TextFormat textFormat_;
  AutoSizeType autoSize_ = AutoSizeType::Both;
};

}  // namespace ashen::ui
