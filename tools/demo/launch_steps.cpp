#include "tools/demo/launch_steps.h"

#include <algorithm>
#include <cmath>

#include "base/run_outcome.h"

namespace ashen::demo {
namespace {

// A step happened when its line is in the player's output and, for a step a local server sees,
// when that server counted at least `minimum`. A server count cannot be judged when the player
// was pointed at one's own server.
struct ExpectedStep {
  std::string_view name;
  std::string_view line;
  std::optional<std::size_t> LaunchEvidence::*count = nullptr;
  std::size_t minimum = 0;
};

// How the log marks a line of the error level.
constexpr std::string_view kErrorMark = "][ERROR]";

constexpr ExpectedStep kSteps[] = {
    {.name = "the player starts on the in-app package", .line = "Player starting: in-app"},
    {.name = "a fresh document folder: only in-app files are used", .line = "只有内部文件"},
    {.name = "the update check posts to the gate",
     .line = "GateUrl: ",
     .count = &LaunchEvidence::gateChecks,
     .minimum = 1},
    {.name = "the gate answers HotUpdate to the newer content", .line = "正常热更"},
    {.name = "the changed files are downloaded from the file server",
     .line = "download_files",
     .count = &LaunchEvidence::filesDownloaded,
     .minimum = 1},
    {.name = "the update is installed: FinishHotUpdate", .line = "FinishHotUpdate1111"},
    {.name = "the game is entered: Lua \"Init\" runs the downloaded scripts on the newer version",
     .line = "[demo] Init runs the downloaded scripts on content 1.0.1766486400"},
    {.name = "Lua shows the text the hot update brought", .line = "The text the hot update brought is shown"},
    {.name = "Lua loads the protocol schema compiled from demo/proto", .line = "[demo] protocol schema loaded"},
    {.name = "the loading screen closes", .line = "HUDLoading 被关闭了"},
    {.name = "the Lua game connects to the game server", .line = "[demo] connected to the game server"},
    {.name = "the Lua game loop runs on OnUpdate", .line = "[demo] the game loop runs"},
    {.name = "Lua logs in with a protobuf message and decodes the answer",
     .line = "[demo] logged in as player 4242",
     .count = &LaunchEvidence::messagesReceived,
     .minimum = 1},
    {.name = "Lua decodes the compressed batch of notices and answers it",
     .line = "[demo] read ",
     .count = &LaunchEvidence::messagesSent,
     .minimum = 6},
    {.name = "Lua asks Main for an in-place restart (PreRestart, Restart)",
     .line = "[demo] asking for an in-place restart"},
    {.name = "the game service stops and is rebuilt", .line = "进入重启环节"},
    {.name = "the second update check: the gate answers NoUpdate",
     .line = "不需要更新",
     .count = &LaunchEvidence::gateChecks,
     .minimum = 2},
    {.name = "the game is entered again in a fresh Lua world", .line = " after a restart"},
    {.name = "the game loop runs after the restart", .line = "[demo] the game loop runs after the restart"},
    {.name = "Lua quits through the quit path (FUIUtils.QuitGame)",
     .line = "[demo] quitting through FUIUtils.QuitGame"},
    {.name = "Main is destroyed with the scene", .line = "Main destroyed"},
    {.name = "the player process ends", .line = "Player stopped after"},
};

// The lines that end the phases to game entry; the player's start begins the first. The end of
// the downloads has no line of its own: the install, the version saved and the reload's start
// follow within the same frame, so the downloads end where the reload's line comes. Fetching
// the new version list has no line either (only the loading screen's translated tip), so it
// belongs to the version lists with their comparison.
struct PhaseEnd {
  std::string_view phase;
  std::string_view line;
};

constexpr PhaseEnd kPhaseEnds[] = {
    {.phase = "start-up", .line = "GateUrl: "},
    {.phase = "update check", .line = "正常热更"},
    {.phase = "version lists", .line = "download_files"},
    {.phase = "downloads", .line = "FinishHotUpdate1111"},
    {.phase = "reload", .line = "[demo] Init runs"},
};

// The index of the first line from `from` on that contains `text`.
std::optional<std::size_t> FindLine(const LaunchEvidence& evidence, std::size_t from, std::string_view text) {
  for (std::size_t i = from; i < evidence.lines.size(); ++i) {
    if (evidence.lines[i].text.find(text) != std::string::npos) return i;
  }
  return std::nullopt;
}

StepOutcome Outcome(const ExpectedStep& step, const LaunchEvidence& evidence) {
  if (!evidence.FirstLine(step.line)) return StepOutcome::Missing;
  if (step.count == nullptr) return StepOutcome::Happened;
  const std::optional<std::size_t>& count = evidence.*step.count;
  if (!count) return StepOutcome::NotJudged;
  return *count >= step.minimum ? StepOutcome::Happened : StepOutcome::Missing;
}

}  // namespace

std::optional<std::chrono::milliseconds> LaunchEvidence::FirstLine(std::string_view text) const {
  const auto found = std::find_if(lines.begin(), lines.end(),
                                  [text](const TimedLine& line) { return line.text.find(text) != std::string::npos; });
  if (found == lines.end()) return std::nullopt;
  return found->at;
}

std::size_t LaunchEvidence::CountLines(std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [text](const TimedLine& line) { return line.text.find(text) != std::string::npos; }));
}

std::vector<StepResult> LaunchSteps::Judge(const LaunchEvidence& evidence) {
  std::vector<StepResult> results;
  for (const ExpectedStep& step : kSteps) results.push_back({std::string(step.name), Outcome(step, evidence)});
  results.push_back({"the player logs no error (the packed bundle manifest opens)",
                     evidence.CountLines(kErrorMark) == 0 ? StepOutcome::Happened : StepOutcome::Missing});
  const bool succeeded = evidence.exitStatus == static_cast<int>(ExitStatus::Success);
  results.push_back({"the player exits with status 0", succeeded ? StepOutcome::Happened : StepOutcome::Missing});
  return results;
}

int LaunchSteps::DriverExitStatus(const std::vector<StepResult>& results, const LaunchEvidence& evidence) {
  if (AllHappened(results)) return 0;
  const int player = evidence.exitStatus.value_or(1);
  const bool telling = player == static_cast<int>(ExitStatus::QuitByUser) ||
                       player == static_cast<int>(ExitStatus::UpdateFailed) ||
                       player == static_cast<int>(ExitStatus::ContentError);
  return telling ? player : 1;
}

bool LaunchSteps::AllHappened(const std::vector<StepResult>& results) {
  return std::none_of(results.begin(), results.end(),
                      [](const StepResult& result) { return result.outcome == StepOutcome::Missing; });
}

std::vector<EntryPhase> LaunchSteps::EntryPhases(const LaunchEvidence& evidence) {
  std::vector<EntryPhase> phases;
  std::optional<std::size_t> start = 0;
  std::chrono::milliseconds startedAt{0};
  for (const PhaseEnd& end : kPhaseEnds) {
    const auto ended = start ? FindLine(evidence, *start, end.line) : std::nullopt;
    if (!ended) {
      phases.push_back({std::string(end.phase), std::nullopt});
      start.reset();
      continue;
    }
    const std::chrono::milliseconds endedAt = evidence.lines[*ended].at;
    phases.push_back({std::string(end.phase), endedAt - startedAt});
    start = *ended;
    startedAt = endedAt;
  }
  return phases;
}

// The shares are of the time to game entry, which the phases fill from the player's start to
// the entry line; with a line missing there is no such time, and only the times are given.
std::string LaunchSteps::DescribeEntryPhases(const LaunchEvidence& evidence) {
  const std::vector<EntryPhase> phases = EntryPhases(evidence);
  const bool complete =
      std::all_of(phases.begin(), phases.end(), [](const EntryPhase& phase) { return phase.duration.has_value(); });
  std::chrono::milliseconds total{0};
  for (const EntryPhase& phase : phases) total += phase.duration.value_or(std::chrono::milliseconds(0));
  std::string text;
  for (const EntryPhase& phase : phases) {
    if (!text.empty()) text += ", ";
    text += phase.name + " ";
    if (!phase.duration) {
      text += "(no line)";
      continue;
    }
    const auto ms = phase.duration->count();
    if (complete && total.count() > 0) {
      const auto percent = std::lround(100.0 * static_cast<double>(ms) / static_cast<double>(total.count()));
      text += std::to_string(percent) + "% (" + std::to_string(ms) + " ms)";
    } else {
      text += std::to_string(ms) + " ms";
    }
  }
  return text;
}

}  // namespace ashen::demo
