// A gesture notification's subscribers: handlers called in the order they subscribed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/gesture/gesture.h"

namespace ashen::gesture {

class GestureEvent {
 public:
  using Handler = std::function<void(const Gesture&)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler);
  // Unknown and spent tokens are ignored.
  void Unsubscribe(Token token);
  // Calls each handler subscribed when the call began and not unsubscribed since. A handler
  // that throws is logged and the others still run; handlers may subscribe and unsubscribe
  // (themselves too) while called.
  void Invoke(const Gesture& gesture);
  bool empty() const;

 private:
  struct Entry {
    Token token;  // 0 once unsubscribed
    Handler handler;
  };

  // A deque keeps a running handler where it is while others subscribe.
  std::deque<Entry> entries_;
  Token nextToken_ = 1;
  int invoking_ = 0;
};

}  // namespace ashen::gesture
