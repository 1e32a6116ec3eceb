// Lets a frame routine wait for a web request: `co_await engine::WaitForRequest(request);`
// The request's state changes once per frame, when the engine publishes web results.
#pragma once

#include "platform/engine/routine.h"
#include "platform/web/web_request.h"

namespace ashen::engine {

inline auto WaitForRequest(const web::WebRequest& request) {
  return WaitUntil([&request] { return request.isDone(); });
}

}  // namespace ashen::engine
