// Engine callbacks (component lifecycle calls, delayed calls) never let an exception escape into
// the frame loop: it is logged as an error and the frame goes on, as script errors do.
#pragma once

#include <exception>
#include <string>

#include "platform/log/engine_log.h"

namespace ashen::engine {

template <typename Call>
void RunGuarded(Call&& call) noexcept {
  try {
    call();
  } catch (const std::exception& e) {
    log::EngineLog::Write(log::LogKind::Error, std::string("Exception: ") + e.what());
  } catch (...) {
    log::EngineLog::Write(log::LogKind::Error, "Exception: unknown");
  }
}

}  // namespace ashen::engine
