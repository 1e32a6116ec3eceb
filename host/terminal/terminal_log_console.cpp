#include "host/terminal/terminal_log_console.h"

#include <utility>

#include "platform/log/escaped_text.h"

namespace ashen::host {

TerminalLogConsole::TerminalLogConsole(std::shared_ptr<TerminalSurface> surface) {
  log::EngineLog::SetConsoleEnabled(false);
  // The subscriber holds the surface: a writer on another thread may still be delivering a line
  // after this console has gone.
  token_ = log::EngineLog::Subscribe([surface = std::move(surface)](const log::LogRecord& record) {
    surface->PrintAbove(log::EscapeControlCharacters(record.text), record.kind != log::LogKind::Message);
  });
}

TerminalLogConsole::~TerminalLogConsole() {
  log::EngineLog::Unsubscribe(token_);
  log::EngineLog::SetConsoleEnabled(true);
}

}  // namespace ashen::host
