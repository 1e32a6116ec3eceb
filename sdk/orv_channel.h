// OrvChannel: the account channels the bridge asks about and the tracking channels' names.
#pragma once

#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

struct OrvChannel {
  static constexpr std::string_view FACEBOOK = "facebook", GOOGLE = "google", APPLE = "apple", VK = "vk",
                                    GUEST = "tourist", APPSFLYER = "AppsFlyer", FIREBASE = "Firebase";
};

const lua::ClassInfo& LuaClassOf(const OrvChannel*);

}  // namespace ashen
