// A list of handlers for one event of a UI object. Handlers are identified by the token that Add
// returns, so a caller can remove exactly the one it added. Handlers may be added and removed
// while the event is delivered; the change counts from the next delivery.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/guarded_call.h"

namespace ashen::ui {

class EventListener {
 public:
  using Handler = std::function<void()>;
  using Token = std::uint64_t;

  Token Add(Handler handler) {
    const Token token = nextToken_++;
    handlers_.push_back({token, std::move(handler)});
    return token;
  }
  void Remove(Token token) {
    std::erase_if(handlers_, [token](const Entry& entry) { return entry.token == token; });
  }
  void Clear() { handlers_.clear(); }

  // Calls the handlers present when the call began, in the order they were added. A handler that
  // throws (a script's raising an error, say) is logged and the others still run: the input that
  // delivered the event goes on.
  void Call() const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& entry : snapshot) engine::RunGuarded(entry.handler);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Token nextToken_ = 1;
};

}  // namespace ashen::ui
