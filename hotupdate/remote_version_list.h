// Fetches a version list from the hot-update server: a GET with a ten-second time-out and a size
// cap, the body gunzipped to its text. Main thread.
#pragma once

#include <optional>
#include <string>

#include "hotupdate/hot_update_settings.h"
#include "platform/engine/routine.h"

namespace ashen {

class RemoteVersionList {
 public:
  engine::Routine Fetch(std::string url, const HotUpdateSettings& settings);

  // The text once fetched; otherwise `error` says why not.
  std::optional<std::string> text;
  std::string error;
};

}  // namespace ashen
