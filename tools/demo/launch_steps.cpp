#include "tools/demo/launch_steps.h"

#include <algorithm>

namespace ashen::demo {
namespace {

// A step happened when its line is in the player's output.
struct ExpectedStep {
  std::string_view name;
  std::string_view line;
};

constexpr ExpectedStep kSteps[] = {
    {.name = "the player starts on the in-app package", .line = "Player starting: in-app"},
    {.name = "a fresh document folder: only in-app files are used", .line = "只有内部文件"},
    {.name = "the player quits through the quit path", .line = "Player quitting"},
    {.name = "Main is destroyed with the scene", .line = "Main destroyed"},
    {.name = "the player process ends", .line = "Player stopped after"},
};

constexpr std::string_view kNotYetBuilt[] = {
    "the update check at the gate (\"/auth/checkupdate\") and the loading screen",
    "the hot update: version lists, downloads with progress, FinishHotUpdate",
    "entering the game: Lua \"Init\" from the downloaded scripts",
    "the Lua game on the game server: login, a compressed batch, the answer",
    "the in-place restart from Lua, the second update check (NoUpdate) and the second entry",
    "quitting from Lua through the quit path",
};

}  // namespace

std::optional<std::chrono::milliseconds> LaunchEvidence::FirstLine(std::string_view text) const {
  const auto found =
      std::find_if(lines.begin(), lines.end(), [text](const TimedLine& line) { return line.text.find(text) != std::string::npos; });
  if (found == lines.end()) return std::nullopt;
  return found->at;
}

std::size_t LaunchEvidence::CountLines(std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [text](const TimedLine& line) { return line.text.find(text) != std::string::npos; }));
}

std::vector<StepResult> LaunchSteps::Judge(const LaunchEvidence& evidence) {
  std::vector<StepResult> results;
  for (const ExpectedStep& step : kSteps) results.push_back({std::string(step.name), evidence.FirstLine(step.line).has_value()});
  results.push_back({"the player exits with status 0", evidence.exitStatus == 0});
  return results;
}

std::vector<std::string> LaunchSteps::NotYetBuilt() { return {std::begin(kNotYetBuilt), std::end(kNotYetBuilt)}; }

bool LaunchSteps::AllHappened(const std::vector<StepResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const StepResult& result) { return result.happened; });
}

}  // namespace ashen::demo
