// A video file the player can be given instead of an address: its name and where it is read from.
#pragma once

#include <string>

#include "platform/lua/class_info.h"

namespace ashen::media {

class VideoClip {
 public:
  VideoClip(std::string name, std::string originalPath) : name_(std::move(name)), originalPath_(std::move(originalPath)) {}

  const std::string& name() const { return name_; }
  const std::string& originalPath() const { return originalPath_; }

 private:
  std::string name_;
  std::string originalPath_;
};

// The Lua surface of VideoClip (video_player_lua.cpp).
const lua::ClassInfo& LuaClassOf(const VideoClip*);

}  // namespace ashen::media
