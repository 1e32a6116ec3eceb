// NetStepName: the network steps of the update flow; the number prefix orders them.
#pragma once

#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

struct NetStepName {
  static constexpr std::string_view CHECK_UPDATE_BEGIN = "15_check_update_begin";
  static constexpr std::string_view CHECK_UPDATE_FAIL = "20_check_update_fail";
  static constexpr std::string_view CHECK_UPDATE_END = "25_check_update_end";
  static constexpr std::string_view RESOURCE_UPDATE_BEGIN = "45_resource_update_begin";
  static constexpr std::string_view RESOURCE_UPDATE_FAIL = "50_resource_update_fail";
  static constexpr std::string_view RESOURCE_UPDATE_END = "55_resource_update_end";
  static constexpr std::string_view TCP_DISCONNECT = "85_tcp_disconnect";
};

const lua::ClassInfo& LuaClassOf(const NetStepName*);

}  // namespace ashen
