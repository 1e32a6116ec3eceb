// LuaException: what() holds the message and the traceback, so a plain catch-and-log shows both.
#include "platform/lua/lua_exception.h"

#include <utility>

namespace ashen::lua {
namespace {

std::string Describe(const std::string& message, const std::string& traceback) {
  return traceback.empty() ? message : message + "\n" + traceback;
}

}  // namespace

LuaException::LuaException(std::string message, std::string traceback)
    : std::runtime_error(Describe(message, traceback)),
      message_(std::move(message)),
      traceback_(std::move(traceback)) {}

}  // namespace ashen::lua
