// For the fuzz targets of the framework: the engine log silenced, no daily log file, and only
// errors formatted, so that the lines the code under test writes cost next to nothing.
#pragma once

#include "base/log.h"
#include "platform/log/fuzz/quiet_log.h"

namespace ashen {

inline void SilenceLogs() {
  log::SilenceEngineLog();
  Log::SetIsLogFile(false);
  Log::SetLogLevel(LogLevel::Error);
}

}  // namespace ashen
