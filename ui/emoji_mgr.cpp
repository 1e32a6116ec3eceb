#include "ui/emoji_mgr.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "base/run_state.h"
#include "platform/ui/g_text_input.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_package.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

std::string hex(std::uint32_t value) {
  char digits[9];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  return {digits, end};
}

std::shared_ptr<EmojiMgr>& instance() { return RunState<UiState>::Current().emojiMgr; }

}  // namespace

EmojiMgr& EmojiMgr::getInstance() {
  auto& held = instance();
  if (held == nullptr) held = std::make_shared<EmojiMgr>();
  return *held;
}

void EmojiMgr::Clear() { instance().reset(); }

void EmojiMgr::AddEmoji(std::uint32_t key, const std::string& pkgName, const std::string& /*resName*/) {
  std::string url = ui::UIPackage::GetItemURL(pkgName, hex(key));
  if (url.empty()) return;
  if (!emoji_.emplace(key, Emoji{std::move(url)}).second) {
    throw std::invalid_argument("EmojiMgr.AddEmoji: the emoji " + hex(key) + " is already added");
  }
}

std::string EmojiMgr::GetEmojiByResName(std::string_view resName) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(resName.data(), resName.data() + resName.size(), value, 16);
  if (error != std::errc() || end != resName.data() + resName.size() || resName.empty() || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return {};
  }
  return ui::EncodeUtf8(value);
}

void EmojiMgr::TextInputAddEmoji(ui::GTextInput& input, std::string_view resName) {
  input.ReplaceSelection(GetEmojiByResName(resName));
}

std::string EmojiMgr::EmojiTo16String(std::string_view emoji) {
  const std::u32string decoded = ui::DecodeUtf8(emoji);
  return decoded.empty() ? std::string() : hex(decoded.front());
}

}  // namespace ashen
