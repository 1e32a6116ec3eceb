#include "platform/ui/g_text_input.h"

#include <algorithm>

#include "platform/ui/text_layout.h"

namespace ashen::ui {
namespace {

std::string encode(std::u32string_view codePoints) {
  std::string text;
  for (const char32_t codePoint : codePoints) text += EncodeUtf8(codePoint);
  return text;
}

}  // namespace

void GTextInput::SetSelection(std::size_t start, std::size_t length) {
  const std::size_t size = DecodeUtf8(text()).size();
  selectionStart_ = std::min(start, size);
  selectionLength_ = std::min(length, size - selectionStart_);
}

void GTextInput::ReplaceSelection(std::string_view inserted) {
  const std::u32string current = DecodeUtf8(text());
  const std::u32string added = DecodeUtf8(inserted);
  const std::size_t start = std::min(selectionStart_, current.size());
  const std::size_t end = std::min(start + selectionLength_, current.size());
  SetText(encode(std::u32string_view(current).substr(0, start)) + encode(added) +
          encode(std::u32string_view(current).substr(end)));
  selectionStart_ = start + added.size();
  selectionLength_ = 0;
}

}  // namespace ashen::ui
