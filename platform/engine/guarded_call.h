// Engine callbacks (component lifecycle calls, delayed calls) never let an exception escape into
// the frame loop: it is logged as an error and the frame goes on, as script errors do.
#pragma once

#include <exception>
#include <string>

#include "platform/engine/engine_log.h"

namespace ashen::engine {

template <typename Call>
void RunGuarded(Call&& call) noexcept {
  try {
    call();
  } catch (const std::exception& e) {
    EngineLog::Write(LogKind::Error, std::string("Exception: ") + e.what());
  } catch (...) {
    EngineLog::Write(LogKind::Error, "Exception: unknown");
  }
}

}  // namespace ashen::engine
