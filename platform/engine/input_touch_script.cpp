/*
 * Turns the text of a touch script into a time-ordered list of touch events, then hands those
 * events to the input as the clock passes them. ParseTouchScript cuts the text into lines and
 * words and gives each line that has words to one ScriptBuilder, which checks it against the table
 * of actions and either appends events or returns the reason for refusing it. A refused line
 * becomes a problem and parsing goes on. The builder carries the latest accepted time and the
 * fingers' last positions from line to line, so lines must reach it in written order, and Finish
 * comes last because it moves the events out.
 */
#include "platform/engine/input_touch_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace ashen::engine {
namespace {

// Drags and pinches move their fingers this often: smoother than any frame rate the player runs
// at, so every frame of one sees movement.
constexpr double kStepsPerSecond = 60;
// Frame times are sums of floating-point steps: 15 frames of 1/30 s may fall short of 0.5 by a
// rounding error, and an event at 0.5 must still come in that frame.
constexpr double kTimeTolerance = 1e-6;

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it, so the search gives npos and the clamp ends the word at
    // the end of the line.
    const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

std::optional<double> number(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // "1.5s". It also accepts "inf" and "nan", which would break the time comparisons and the sort.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> finger(std::string_view word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

// The arguments after the action: a finger first when `withFinger`, then numbers.
struct Arguments {
  int finger = 0;
  std::vector<double> numbers;
};

std::optional<Arguments> arguments(const std::vector<std::string_view>& words, bool withFinger) {
  Arguments parsed;
  // Words 0 and 1 are the time and the action name.
  std::size_t at = 2;
  if (withFinger) {
    const auto id = words.size() > at ? finger(words[at]) : std::nullopt;
    if (!id) return std::nullopt;
    parsed.finger = *id;
    ++at;
  }
  for (; at < words.size(); ++at) {
    const auto value = number(words[at]);
    if (!value) return std::nullopt;
    parsed.numbers.push_back(*value);
  }
  return parsed;
}

struct Action {
  std::string_view name;
  bool withFinger;
  // The counts of numbers the action takes after its finger.
  std::vector<std::size_t> numberCounts;
  std::string_view usage;
};

const std::vector<Action>& actions() {
  // Built once and returned by reference: AddLine compares iterators from separate calls, which
  // must all belong to the same vector.
  static const std::vector<Action> kActions = {
      {"down", true, {2}, "down <finger> <x> <y>"},
      {"move", true, {2}, "move <finger> <x> <y>"},
      {"up", true, {0, 2}, "up <finger> [<x> <y>]"},
      {"cancel", true, {0}, "cancel <finger>"},
      {"drag", true, {5}, "drag <finger> <x0> <y0> <x1> <y1> <seconds>"},
      {"pinch", false, {5}, "pinch <cx> <cy> <from> <to> <seconds>"},
  };
  return kActions;
}

class ScriptBuilder {
 public:
  // Adds the events of one line, or says why it cannot.
  std::optional<std::string> AddLine(const std::vector<std::string_view>& words) {
    const auto time = number(words[0]);
    if (!time || *time < 0) return "the time '" + std::string(words[0]) + "' is not a number of seconds";
    if (*time + kTimeTolerance < lastTime_) return "the time goes back (earlier lines reach " + format(lastTime_) + ")";
    if (words.size() < 2) return std::string("an action must follow the time");
    const auto action = std::find_if(actions().begin(), actions().end(),
                                     [&](const Action& a) { return a.name == words[1]; });
    if (action == actions().end()) return "unknown action '" + std::string(words[1]) + "'";
    const auto args = arguments(words, action->withFinger);
    // The count must match exactly: "up 0 5" leaves one number, while up takes none or two, so the
    // line is refused. Later code indexes the numbers relying on this.
    if (!args || std::find(action->numberCounts.begin(), action->numberCounts.end(), args->numbers.size()) ==
                     action->numberCounts.end()) {
      return "expected " + std::string(action->usage);
    }
    if (action->name == "drag" || action->name == "pinch") {
      if (args->numbers[4] <= 0) return std::string("the duration must be more than zero");
    }
    // Set only once the line has passed every check, so a refused line does not hold back later
    // ones. It is the line's start time: after a two-second drag at 1, a line at 1.5 is still
    // accepted.
    lastTime_ = *time;
    add(*time, action->name, *args);
    return std::nullopt;
  }

  // The sort has to be stable: the last Move of a stroke and its Up carry the same time, and the
  // Up must stay behind.
  std::vector<TimedTouchEvent> Finish() {
    // Lines are in time order; a drag or pinch spans later times that other lines may reach first.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const TimedTouchEvent& a, const TimedTouchEvent& b) { return a.time < b.time; });
    return std::move(events_);
  }

 private:
  static std::string format(double seconds) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
  }

  void emit(double time, TouchEvent::Kind kind, int fingerId, glm::vec2 position) {
    events_.push_back({time, {kind, fingerId, position}});
    lastPosition_[fingerId] = position;
  }

  void add(double time, std::string_view action, const Arguments& args) {
    const auto& n = args.numbers;
    if (action == "down") return emit(time, TouchEvent::Kind::Down, args.finger, {n[0], n[1]});
    if (action == "move") return emit(time, TouchEvent::Kind::Move, args.finger, {n[0], n[1]});
    if (action == "up") {
      // Without coordinates the finger lifts where its latest emitted event left it; a finger with
      // no earlier event gets a new map entry at (0, 0).
      return emit(time, TouchEvent::Kind::Up, args.finger, n.empty() ? lastPosition_[args.finger] : glm::vec2(n[0], n[1]));
    }
    if (action == "cancel") return emit(time, TouchEvent::Kind::Cancel, args.finger, lastPosition_[args.finger]);
    if (action == "drag") return stroke(time, n[4], {{args.finger, {n[0], n[1]}, {n[2], n[3]}}});
    // Only pinch gets this far. For "pinch 100 200 40 80 1" the half distances are 20 and 40, so
    // finger 0 goes from x 80 to 60 and finger 1 from 120 to 140, both at y 200.
    const glm::vec2 centre(n[0], n[1]);
    const glm::vec2 from(n[2] / 2, 0);
    const glm::vec2 to(n[3] / 2, 0);
    stroke(time, n[4], {{0, centre - from, centre - to}, {1, centre + from, centre + to}});
  }

  struct Path {
    int fingerId;
    glm::vec2 from;
    glm::vec2 to;
  };

  // Fingers go down together, move in straight lines in steps, and go up together at the end.
  void stroke(double time, double seconds, const std::vector<Path>& paths) {
    for (const Path& path : paths) emit(time, TouchEvent::Kind::Down, path.fingerId, path.from);
    // Half a second gives 30 steps. A duration of 0.001 rounds to 0, and the minimum of one step
    // keeps the division below from being by zero.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds * kStepsPerSecond)));
    for (int step = 1; step <= steps; ++step) {
      const float along = static_cast<float>(step) / static_cast<float>(steps);
      for (const Path& path : paths) {
        emit(time + seconds * static_cast<double>(along), TouchEvent::Kind::Move, path.fingerId, path.from + (path.to - path.from) * along);
      }
    }
    for (const Path& path : paths) emit(time + seconds, TouchEvent::Kind::Up, path.fingerId, path.to);
  }

  std::vector<TimedTouchEvent> events_;
  std::map<int, glm::vec2> lastPosition_;
  double lastTime_ = 0;
};

}  // namespace

TouchScript ParseTouchScript(std::string_view text) {
  TouchScript script;
  ScriptBuilder builder;
  std::size_t lineNumber = 0;
  std::size_t at = 0;
  // Each pass moves past the newline, and the last line leaves `at` at size + 1, which ends the
  // loop. With `<=`, a text ending in a newline yields one more empty line, which is skipped.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    const auto words = splitWords(line);
    if (words.empty()) continue;
    if (auto problem = builder.AddLine(words)) script.problems.push_back({lineNumber, std::move(*problem)});
  }
  script.events = builder.Finish();
  return script;
}

void TouchScriptSource::Poll(double now) {
  // Stops at the first event not yet due, so the events must be in time order. A long frame feeds
  // everything it passed over in one call.
  while (next_ < events_.size() && events_[next_].time <= now + kTimeTolerance) {
    Input::Feed(events_[next_].event);
    ++next_;
  }
}

}  // namespace ashen::engine
