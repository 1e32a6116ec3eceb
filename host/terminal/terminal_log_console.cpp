#include "host/terminal/terminal_log_console.h"

#include <utility>

namespace ashen::host {

TerminalLogConsole::TerminalLogConsole(std::shared_ptr<TerminalSurface> surface) {
  engine::EngineLog::SetConsoleEnabled(false);
  // The subscriber holds the surface: a writer on another thread may still be delivering a line
  // after this console has gone.
  token_ = engine::EngineLog::Subscribe([surface = std::move(surface)](const engine::LogRecord& record) {
    surface->PrintAbove(record.text, record.kind != engine::LogKind::Message);
  });
}

TerminalLogConsole::~TerminalLogConsole() {
  engine::EngineLog::Unsubscribe(token_);
  engine::EngineLog::SetConsoleEnabled(true);
}

}  // namespace ashen::host
