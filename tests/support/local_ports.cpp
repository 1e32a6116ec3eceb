// Closed local ports: bound on port 0 so that the system picks a free one, then closed.
#include "tests/support/local_ports.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ashen::testing {

std::uint16_t ClosedLocalPort() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (socket >= 0) ::close(socket);
  if (!bound) {
    ADD_FAILURE() << "no port on 127.0.0.1 could be bound";
    return 0;
  }
  return ntohs(address.sin_port);
}

std::string ClosedLocalUrl() { return "http://127.0.0.1:" + std::to_string(ClosedLocalPort()); }

}  // namespace ashen::testing
