#include "platform/ui/g_text_field.h"

#include "platform/ui/font_face.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/text_layout.h"

namespace ashen::ui {

std::shared_ptr<FontFace> GTextField::face() const {
  const auto font = FontManager::GetFont(textFormat_.font);
  return font != nullptr && font->face() != nullptr ? font->face() : FontFace::Builtin();
}

float GTextField::textHeight() const {
  const auto drawn = face();
  if (drawn == nullptr) return 0;
  const float maxWidth = autoSize_ == AutoSizeType::Both ? 0.0f : width();
  return LayOutText(text_, *drawn, FontFace::Builtin().get(), textFormat_.size, maxWidth, nullptr).height;
}

}  // namespace ashen::ui
