// Addresses on 127.0.0.1 for tests of failed connections: a port where nothing listens refuses
// a connection at once, as a server that is down does.
#pragma once

#include <cstdint>
#include <string>

namespace ashen::testing {

// A port the system handed out for 127.0.0.1 and that was closed again. When none can be bound
// the test fails and 0 is returned.
std::uint16_t ClosedLocalPort();

// "http://127.0.0.1:<port>" for a closed port, without a trailing slash.
std::string ClosedLocalUrl();

}  // namespace ashen::testing
