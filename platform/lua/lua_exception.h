// LuaException: a Lua error seen from C++. Raised by every call from C++ into Lua that fails
// (syntax error, runtime error, a result that does not convert), carrying the Lua message and,
// for errors raised while Lua code ran, the Lua traceback at the point of the error.
#pragma once

#include <stdexcept>
#include <string>

namespace ashen::lua {

class LuaException : public std::runtime_error {
 public:
  explicit LuaException(std::string message, std::string traceback = {});

  // The error value as Lua saw it, e.g. "[string \"chunk\"]:1: boom".
  const std::string& Message() const noexcept { return message_; }
  // "stack traceback:\n\t..." or empty when the error did not come from running Lua code.
  const std::string& Traceback() const noexcept { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

}  // namespace ashen::lua
