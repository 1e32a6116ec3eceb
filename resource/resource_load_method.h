// How a queued request is served, and where a loader is in its life.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

// Both methods read files synchronously; they differ only in when the bundle reads happen.
enum class ResourceLoadMethod : std::int32_t {
  SYNC = 1,             // inside the request
  SYNC_WITH_QUEUE = 2,  // in later frames, a few per frame
};

// Client.ResourceLoadMethod: the values by name, as the integers the queued loads take from Lua.
const lua::ClassInfo& ResourceLoadMethodLuaValues();

enum class ResourceLoadState : std::int32_t {
  NONE = 1,
  LOADING = 2,
  LOAD_COMPLETE = 3,
  CANCEL = 4,
  ERROR = 5,
};

constexpr std::string_view ToString(ResourceLoadState state) {
  switch (state) {
    case ResourceLoadState::NONE: return "NONE";
    case ResourceLoadState::LOADING: return "LOADING";
    case ResourceLoadState::LOAD_COMPLETE: return "LOAD_COMPLETE";
    case ResourceLoadState::CANCEL: return "CANCEL";
    case ResourceLoadState::ERROR: return "ERROR";
  }
  return "UNKNOWN";
}

}  // namespace ashen
