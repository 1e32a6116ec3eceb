#include "tools/demo/player_process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <thread>
#include <utility>

extern char** environ;

namespace ashen::demo {

std::optional<PlayerProcess> PlayerProcess::Start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments) {
  std::array<int, 2> pipeFds{};
  if (pipe(pipeFds.data()) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::string programText = program.string();
  std::vector<std::string> texts{programText};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int failed = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (failed != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  return PlayerProcess(pid, pipeFds[0]);
}

PlayerProcess::PlayerProcess(PlayerProcess&& other) noexcept
    : pid_(other.pid_), outputFd_(other.outputFd_), pending_(std::move(other.pending_)) {
  other.pid_ = -1;
  other.outputFd_ = -1;
}

PlayerProcess::~PlayerProcess() {
  if (pid_ > 0) {
    Interrupt();
    Wait(std::chrono::seconds(5));
  }
  CloseOutput();
}

void PlayerProcess::CloseOutput() {
  if (outputFd_ >= 0) close(outputFd_);
  outputFd_ = -1;
}

bool PlayerProcess::ReadMore(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  pollfd poller{outputFd_, POLLIN, 0};
  if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) return false;
  std::array<char, 4096> chunk{};
  const ssize_t count = read(outputFd_, chunk.data(), chunk.size());
  if (count <= 0) {
    CloseOutput();
    return false;
  }
  pending_.append(chunk.data(), static_cast<std::size_t>(count));
  return true;
}

std::optional<std::string> PlayerProcess::ReadLine(Clock::time_point deadline) {
  while (true) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (outputFd_ < 0 || !ReadMore(deadline)) break;
  }
  // The last line of a finished output may lack its line break.
  if (outputFd_ < 0 && !pending_.empty()) return std::exchange(pending_, std::string());
  return std::nullopt;
}

void PlayerProcess::Interrupt() {
  if (pid_ > 0) kill(pid_, SIGINT);
}

void PlayerProcess::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

int PlayerProcess::Wait(std::chrono::seconds grace) {
  if (pid_ <= 0) return -1;
  const auto giveUp = Clock::now() + grace;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace ashen::demo
