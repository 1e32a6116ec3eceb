// Subscribing and calling the handlers of one notification.
#include "platform/gesture/gesture_event.h"

#include <algorithm>
#include <utility>

#include "platform/engine/guarded_call.h"

namespace ashen::gesture {

GestureEvent::Token GestureEvent::Subscribe(Handler handler) {
  const Token token = nextToken_++;
  entries_.push_back(Entry{token, std::move(handler)});
  return token;
}

void GestureEvent::Unsubscribe(Token token) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [token](const Entry& entry) { return entry.token == token; });
  if (found == entries_.end()) return;
  // A handler being called must outlive its call: while calling, entries are only marked.
  if (invoking_ > 0) {
    found->token = 0;
  } else {
    entries_.erase(found);
  }
}

void GestureEvent::Invoke(const Gesture& gesture) {
  ++invoking_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries_[i];
    if (entry.token != 0) engine::RunGuarded([&] { entry.handler(gesture); });
  }
  if (--invoking_ == 0) std::erase_if(entries_, [](const Entry& entry) { return entry.token == 0; });
}

bool GestureEvent::empty() const {
  return std::none_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.token != 0; });
}

}  // namespace ashen::gesture
