/*
 * Three process-wide atomic flags record what a run saw, and the exit status is worked out from
 * them on request, by a fixed priority and not by the latest mark.
 */
#include "base/run_outcome.h"

#include <atomic>

namespace ashen {
namespace {

struct Marks {
  std::atomic<bool> updateFailed{false};
  std::atomic<bool> gameEntered{false};
  std::atomic<bool> contentError{false};
};

Marks& marks() {
  static Marks instance;
  return instance;
}

}  // namespace

std::string_view ExitStatusMeaning(int status) {
  // An int that matches no enumerator, such as 1, passes every case and reaches "unknown" below.
  switch (static_cast<ExitStatus>(status)) {
    case ExitStatus::Success:
      return "success";
    case ExitStatus::BadOptions:
      return "bad options";
    case ExitStatus::QuitByUser:
      return "quit by the user";
    case ExitStatus::UpdateFailed:
      return "update failed";
    case ExitStatus::ContentError:
      return "content error";
  }
  return "unknown";
}

void RunOutcome::MarkUpdateFailed() { marks().updateFailed = true; }

// Entering the game ends whatever update failure came before it.
void RunOutcome::MarkGameEntered() {
  marks().gameEntered = true;
  marks().updateFailed = false;
}

void RunOutcome::MarkContentError() { marks().contentError = true; }

ExitStatus RunOutcome::Status() {
  // Comes first because entering the game does not clear this flag; only Reset does.
  if (marks().contentError) return ExitStatus::ContentError;
  // Both flags are set when a failure follows entering, so testing this one first yields
  // UpdateFailed, not Success.
  if (marks().updateFailed) return ExitStatus::UpdateFailed;
  return marks().gameEntered ? ExitStatus::Success : ExitStatus::QuitByUser;
}

void RunOutcome::Reset() {
  marks().updateFailed = false;
  marks().gameEntered = false;
  marks().contentError = false;
}

}  // namespace ashen
