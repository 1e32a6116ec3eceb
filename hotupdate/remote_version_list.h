// Fetches a version list from the hot-update server: a GET with a ten-second time-out and a size
// cap, the body gunzipped to its text. When the in-app package ships version-list keys, the list
// must come with a signature by one of them and must not be older than the installed version
// (VersionListKeys). Main thread.
#pragma once

#include <optional>
#include <string>

#include "hotupdate/hot_update_settings.h"
#include "hotupdate/version_list_signature.h"
#include "platform/engine/routine.h"

namespace ashen {

class RemoteVersionList {
 public:
  engine::Routine Fetch(std::string url, const HotUpdateSettings& settings);

  // The text once fetched; otherwise `error` says why not.
  std::optional<std::string> text;
  std::string error;

 private:
  engine::Routine checkSignature(const std::string& url, codec::ByteView body, const VersionListKeys& keys,
                                 const HotUpdateSettings& settings);
};

}  // namespace ashen
