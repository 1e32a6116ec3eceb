// ProtocolError: the server sent bytes that break the frame or record format. The connection
// that carried them cannot be trusted any further and is closed.
#pragma once

#include <stdexcept>
#include <string>

namespace ashen {

class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ashen
