// How the background download manager downloads: its stall limit, the file layer it writes
// through, how it learns of the network and how its speed event reaches Lua.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/fs/update_files.h"

namespace ashen::GameEngine::Download {

struct DownloadSettings {
  // An attempt that receives no byte for this long fails; there is no time-out beyond it, so a
  // large file on a slow link still arrives.
  std::chrono::milliseconds stallLimit{std::chrono::seconds(30)};
  // Where the temporary and the saved files are written; the document folder's file layer.
  files::UpdateFiles* files = nullptr;
  // Whether the device can reach the network; the device's own answer when none.
  std::function<bool()> networkReachable;
  // Sends the event DOWN_SPEED_EVENT with its one text argument to Lua.
  std::function<void(const std::string& event, const std::string& text)> sendEvent;
};

}  // namespace ashen::GameEngine::Download
