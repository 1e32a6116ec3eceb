// How a run of the player ended, as its exit status, so that scripts and CI can tell a game that
// was played from one that could not start. The subsystems mark what happened; the player's
// executable turns it into its exit status once the client has quit.
#pragma once

#include <string_view>

namespace ashen {

enum class ExitStatus : int {
  // The game was entered, and the client quit (by itself, by Ctrl-C, by --quit-after or the window).
  Success = 0,
  // The command line or the host script was refused.
  BadOptions = 2,
  // The client was asked to quit before the game was entered, and nothing had failed.
  QuitByUser = 3,
  // The client quit while the update check or the hot update had failed (a retry alert was shown)
  // and the game had not been entered since.
  UpdateFailed = 4,
  // The content has no usable Lua entry: "Init" was not found or raised an error.
  ContentError = 5,
};

// "success", "quit by the user", ...; "unknown" for a status the player does not give.
std::string_view ExitStatusMeaning(int status);

// One per process: a restart keeps what the earlier boots saw.
class RunOutcome {
 public:
  static void MarkUpdateFailed();
  static void MarkGameEntered();
  static void MarkContentError();
  static ExitStatus Status();
  // Forgets every mark (tests run several clients in one process).
  static void Reset();
};

}  // namespace ashen
