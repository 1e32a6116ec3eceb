// EmojiMgr: the emoji table of rich text, by code point: each emoji is the address of its picture
// in a UI package, whose item is named by the code point in lower-case hexadecimal ("1f600").
// Made on first use; Clear drops it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen::ui {
class GTextInput;
}

namespace ashen {

class EmojiMgr : public std::enable_shared_from_this<EmojiMgr> {
 public:
  struct Emoji {
    std::string url;
  };

  static EmojiMgr& getInstance();
  static void Clear();

  // Adds the emoji when the package has its picture. A code point already added is a caller's
  // error, raised.
  void AddEmoji(std::uint32_t key, const std::string& pkgName, const std::string& resName);
  const std::map<std::uint32_t, Emoji>& GetEmoji() const { return emoji_; }
  void ClearAll() { emoji_.clear(); }

  // The text of the code point `resName` gives in hexadecimal; empty when it gives none.
  static std::string GetEmojiByResName(std::string_view resName);
  static void TextInputAddEmoji(ui::GTextInput& input, std::string_view resName);
  // The first code point of the text in lower-case hexadecimal; empty for an empty text.
  static std::string EmojiTo16String(std::string_view emoji);

 private:
  std::map<std::uint32_t, Emoji> emoji_;
};

const lua::ClassInfo& LuaClassOf(const EmojiMgr*);

}  // namespace ashen
