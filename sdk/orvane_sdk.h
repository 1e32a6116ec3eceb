// OrvaneSDK: the publisher SDK's facade over its platform implementation, and the SDK's named
// constants (login channels, ad states, operations).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/host/native_host.h"
#include "platform/lua/class_info.h"

namespace ashen {

class OrvaneSDKListener;

class OrvaneSDK {
 public:
  static constexpr std::string_view FACEBOOK = "facebook", GOOGLE = "google", APPLE = "apple", LINE = "line",
                                    VK = "vk", GPG = "gpg", TOURIST = "tourist", GAMECENTER = "gamecenter",
                                    HUAWEI = "huawei", TWITTER = "twitter";
  static constexpr std::string_view LOADING = "loading", LOADED = "loaded", LOAD_FAILED = "load_failed",
                                    PLAY_CLOSE = "play_close", PLAY_END = "play_end", PLAY_FAILED = "play_failed",
                                    PLAY_SUCCESS = "play_success";
  static constexpr std::string_view RELEASE = "Release", BETA = "Beta", FORMAL = "formal", ADVANCE = "advance";

  static void setListener(OrvaneSDKListener* listener);
  static void Call(std::string_view method, std::initializer_list<host::HostArg> args = {});
  static bool CallBool(std::string_view method, std::initializer_list<host::HostArg> args = {});
  static std::string CallString(std::string_view method, std::initializer_list<host::HostArg> args = {});
  // ASTC of all six block sizes, from 4x4 to 12x12, asked in that order of the device.
  static bool ISSupportASTC();
};

const lua::ClassInfo& LuaClassOf(const OrvaneSDK*);

}  // namespace ashen
