// The Lua surface of EmojiMgr: Client.EmojiMgr.getInstance() and the static text helpers.
#include "platform/lua/class_binding.h"
#include "ui/emoji_mgr.h"

namespace ashen {
namespace {

EmojiMgr* instance() { return &EmojiMgr::getInstance(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const EmojiMgr*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&instance>("getInstance"),
      lua::Function<&EmojiMgr::Clear>("Clear"),
      lua::Method<&EmojiMgr::AddEmoji>("AddEmoji"),
      lua::Method<&EmojiMgr::ClearAll>("ClearAll"),
      lua::Function<&EmojiMgr::GetEmojiByResName>("GetEmojiByResName"),
      lua::Function<&EmojiMgr::EmojiTo16String>("EmojiTo16String"),
  };
  static constexpr lua::ClassInfo kClass{"EmojiMgr", kMembers};
  return kClass;
}

}  // namespace ashen
