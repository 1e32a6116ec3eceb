// The player run as a child process, its standard output and error read line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ashen::demo {

class PlayerProcess {
 public:
  using Clock = std::chrono::steady_clock;

  static std::optional<PlayerProcess> Start(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments);

  PlayerProcess(PlayerProcess&& other) noexcept;
  PlayerProcess& operator=(PlayerProcess&&) = delete;
  // A player still running is stopped and waited for.
  ~PlayerProcess();

  // The next line of output; none once the output has ended or the deadline has passed.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  bool OutputEnded() const { return outputFd_ < 0; }
  // Asks the player to quit through its quit path (as Ctrl-C does).
  void Interrupt();
  // Ends the player at once, as the system ends a process it reclaims.
  void Kill();
  // Waits for the player to end; its exit status, or 128 + the signal that ended it. A player
  // that does not end within the grace period is killed.
  int Wait(std::chrono::seconds grace);

 private:
  PlayerProcess(pid_t pid, int outputFd) : pid_(pid), outputFd_(outputFd) {}
  bool ReadMore(Clock::time_point deadline);
  void CloseOutput();

  pid_t pid_;
  int outputFd_;
  std::string pending_;
};

}  // namespace ashen::demo
