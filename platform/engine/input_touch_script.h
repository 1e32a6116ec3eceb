// Touch scripts: timed touch events in a small text format, fed to the input as the engine clock
// reaches them, so that scripted taps, drags and pinches run headless. One event per line:
//
//   <time> down <finger> <x> <y>
//   <time> move <finger> <x> <y>
//   <time> up <finger> [<x> <y>]            (where the finger last was, without x y)
//   <time> cancel <finger>
//   <time> drag <finger> <x0> <y0> <x1> <y1> <seconds>
//   <time> pinch <cx> <cy> <from> <to> <seconds>   (fingers 0 and 1, <from>/<to> apart, level)
//
// Times are seconds of unscaled engine time since start-up; positions are screen pixels from the
// bottom left. `#` starts a comment; blank lines are skipped. Lines may come in any order of time:
// events are fed in time order, lines of the same time in the order they were written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"

namespace ashen::engine {

struct TimedTouchEvent {
  double time;
  TouchEvent event;
  friend bool operator==(const TimedTouchEvent&, const TimedTouchEvent&) = default;
};

struct TouchScriptProblem {
  std::size_t line;  // from 1
  std::string reason;
  friend bool operator==(const TouchScriptProblem&, const TouchScriptProblem&) = default;
};

struct TouchScript {
  std::vector<TimedTouchEvent> events;  // in time order
  // Lines that were skipped, and why.
  std::vector<TouchScriptProblem> problems;
};

TouchScript ParseTouchScript(std::string_view text);

// Feeds a script's events to the input of the engine it is added to, each in the first frame
// whose unscaled time has reached it.
class TouchScriptSource : public InputSource {
 public:
  explicit TouchScriptSource(std::vector<TimedTouchEvent> events) : events_(std::move(events)) {}
  void Poll(double now) override;

 private:
  std::vector<TimedTouchEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace ashen::engine
