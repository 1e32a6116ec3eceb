// Drills that kill a child process at a chosen file operation, and whether a drill may fork a
// child player that starts threads while the parent's local servers run their own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/fs/tests/faulty_update_files.h"

namespace ashen::testing {

struct ChildEnd {
  bool killed = false;
  // Exited normally with what `write` reported as success.
  bool succeeded = false;
};

// Runs `write` in a forked child, through files that kill the child at its `n`th operation.
inline ChildEnd RunKilledAtFileOperation(int n, const std::function<bool(files::UpdateFiles&)>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    FaultyUpdateFiles killing(FileOp::Any, n, FaultMode::Once, FaultAction::Kill);
    ::_exit(write(killing) ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return {};
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return {killed, !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Null when it may, else why not. The sanitizer runtimes of this toolchain are not fork-safe
// beside running threads: ThreadSanitizer cannot run a child that starts threads, and
// AddressSanitizer's allocator has no fork handler, so a lock that a server thread holds at the
// fork stays held in the child and stalls its transfers. The drills run in the other builds.
constexpr const char* ForkedChildUnsupported() {
#if defined(__SANITIZE_THREAD__)
  return "ThreadSanitizer cannot run a child that starts threads after a fork";
#elif defined(__SANITIZE_ADDRESS__)
  return "AddressSanitizer's allocator is not fork-safe beside the servers' threads";
#else
  return nullptr;
#endif
}

}  // namespace ashen::testing
