// EventItem: one event for Lua raised off the main thread, waiting in XLuaEvent's queue. Its
// arguments are plain values, since Lua values cannot cross threads.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ashen {

using EventArg = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct EventItem {
  std::string Name;
  std::vector<EventArg> Args;
};

}  // namespace ashen
