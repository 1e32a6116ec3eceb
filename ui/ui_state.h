// UiState: what the UI subsystem keeps between calls for one run of the client; the Lua-visible
// statics of FUIPackageMgr are its fields.
#pragma once

#include "ui/fui_package_mgr.h"

namespace ashen {

struct UiState {
  FUIPackageMgr::State packageMgr;
};

}  // namespace ashen
