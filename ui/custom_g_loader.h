// CustomGLoader: the client's own image loader for UI packages. An address outside the packages
// is a sprite path of the game's bundles, shown through FUISpriteMgr and given back when the
// loader takes another address or is disposed.
#pragma once

#include "platform/ui/g_loader.h"

namespace ashen {

class CustomGLoader : public ui::GLoader {
 protected:
  void LoadExternal() override;
  void FreeExternal() override;
};

}  // namespace ashen
