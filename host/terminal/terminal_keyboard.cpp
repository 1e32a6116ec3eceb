#include "host/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace ashen::host {

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  if (::isatty(fd_) != 1 || ::tcgetattr(fd_, &savedMode_) != 0) return;
  termios keys = savedMode_;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  restoreMode_ = ::tcsetattr(fd_, TCSANOW, &keys) == 0;
}

TerminalKeyboard::~TerminalKeyboard() {
  if (restoreMode_) ::tcsetattr(fd_, TCSANOW, &savedMode_);
}

std::string TerminalKeyboard::ReadPending() {
  std::string keys;
  std::array<char, 64> buffer{};
  while (!ended_) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP)) == 0) break;
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (got <= 0) {
      ended_ = true;
      break;
    }
    keys.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return keys;
}

}  // namespace ashen::host
