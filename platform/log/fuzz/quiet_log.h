// For the fuzz targets: an engine log that writes nowhere. Millions of inputs would otherwise
// fill the console, or a log file, with the lines the code under test writes about them.
#pragma once

#include "platform/log/engine_log.h"

namespace ashen::log {

inline void SilenceEngineLog() {
  EngineLog::SetConsoleEnabled(false);
  EngineLog::SetFile({});
}

}  // namespace ashen::log
