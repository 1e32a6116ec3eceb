// The steps of the launch that the demo expects, judged by the player's output and the local
// servers' request logs, and the run's summary.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ashen::demo {

struct TimedLine {
  std::chrono::milliseconds at;  // since the player was started
  std::string text;
};

// What one run left behind. Counts of a server the driver did not start are none.
struct LaunchEvidence {
  std::vector<TimedLine> lines;
  std::optional<std::size_t> gateChecks;
  std::optional<std::size_t> filesDownloaded;
  std::optional<std::size_t> bytesDownloaded;
  std::optional<std::size_t> messagesReceived;  // by the game server
  std::optional<std::size_t> messagesSent;      // by the game server
  std::optional<int> exitStatus;

  // When the first line containing `text` came, if one did.
  std::optional<std::chrono::milliseconds> FirstLine(std::string_view text) const;
  std::size_t CountLines(std::string_view text) const;
};

enum class StepOutcome { Happened, Missing, NotJudged };

struct StepResult {
  std::string name;
  StepOutcome outcome;
};

// One stretch of the time to game entry, between the player's lines that mark its two ends.
struct EntryPhase {
  std::string name;
  // None when a line marking one of its ends did not come.
  std::optional<std::chrono::milliseconds> duration;
};

class LaunchSteps {
 public:
  // The steps this build's player goes through, in order.
  static std::vector<StepResult> Judge(const LaunchEvidence& evidence);
  static bool AllHappened(const std::vector<StepResult>& results);
  // The driver's own exit status: 0 when every step happened; otherwise the player's status when
  // it names what went wrong (quit early, update failed, content error), else 1.
  static int DriverExitStatus(const std::vector<StepResult>& results, const LaunchEvidence& evidence);

  // The time to the first game entry split into the update's phases, in order: start-up, the
  // update check, the version lists, the downloads, the reload.
  static std::vector<EntryPhase> EntryPhases(const LaunchEvidence& evidence);
  // Each phase's share of the time to game entry, with its time.
  static std::string DescribeEntryPhases(const LaunchEvidence& evidence);
};

}  // namespace ashen::demo
