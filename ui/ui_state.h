// UiState: what the UI subsystem keeps between calls for one run of the client; the Lua-visible
// statics of FUIPackageMgr and FUISpriteMgr and the EmojiMgr instance are its fields.
#pragma once

#include <memory>

#include "ui/emoji_mgr.h"
#include "ui/fui_package_mgr.h"
#include "ui/fui_sprite_mgr.h"

namespace ashen {

struct UiState {
  FUIPackageMgr::State packageMgr;
  // Made on first use (EmojiMgr::getInstance).
  std::shared_ptr<EmojiMgr> emojiMgr;
  FUISpriteMgr::AtlasRoots atlasRoots;
};

}  // namespace ashen
