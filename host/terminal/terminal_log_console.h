// The engine log's console while the terminal view is up: every log line is printed above the
// view in its own format (messages to standard output, warnings and errors to standard error),
// and the view is drawn again below it. The engine's own console is off meanwhile.
#pragma once

#include <memory>

#include "host/terminal/terminal_surface.h"
#include "platform/log/engine_log.h"

namespace ashen::host {

class TerminalLogConsole {
 public:
  explicit TerminalLogConsole(std::shared_ptr<TerminalSurface> surface);
  TerminalLogConsole(const TerminalLogConsole&) = delete;
  TerminalLogConsole& operator=(const TerminalLogConsole&) = delete;
  ~TerminalLogConsole();

 private:
  log::EngineLog::Token token_;
};

}  // namespace ashen::host
