// Keys pressed on standard input, read without waiting. On a terminal, input is switched to
// single keys without echo while the keyboard object lives, and restored when it goes.
#pragma once

#include <termios.h>

#include <string>

namespace ashen::host {

class TerminalKeyboard {
 public:
  // Reads from file descriptor `fd`, standard input by default.
  explicit TerminalKeyboard(int fd = 0);
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;
  ~TerminalKeyboard();

  // Every byte that has arrived since the last call; empty when none has, and after the end of input.
  std::string ReadPending();

 private:
  int fd_;
  bool ended_ = false;
  bool restoreMode_ = false;
  termios savedMode_{};
};

}  // namespace ashen::host
