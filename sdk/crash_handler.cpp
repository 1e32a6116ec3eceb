#include "sdk/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/log/engine_log.h"

namespace ashen {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr std::size_t kPathBytes = 4096;

// Everything the handler reads lives here, filled before a crash.
struct Prepared {
  char path[kPathBytes] = {};
  // Two context buffers: the main thread renders into the idle one, then publishes it.
  char context[2][CrashHandler::kContextBytes] = {};
  std::atomic<std::size_t> contextLength[2] = {};
  std::atomic<int> currentContext{0};
  char lines[CrashHandler::kLogLines][CrashHandler::kLogLineBytes] = {};
  std::atomic<std::size_t> lineLength[CrashHandler::kLogLines] = {};
  std::atomic<std::uint64_t> nextLine{0};
  pid_t mainThread = 0;
  std::atomic<bool> handling{false};
  bool installed = false;
};

Prepared gPrepared;
// A stack overflow leaves no stack to run the handler on.
alignas(16) char gAlternateStack[64 * 1024];

void writeText(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void writeText(int fd, std::string_view text) { writeText(fd, text.data(), text.size()); }

// Decimal or hexadecimal digits without the library's formatting, which may allocate.
void writeNumber(int fd, std::uint64_t value, unsigned base = 10) {
  char digits[24];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0 && at > 0);
  if (base == 16) writeText(fd, "0x");
  writeText(fd, digits + at, sizeof digits - at);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

void writeHeader(int fd, int signal, const siginfo_t* info) {
  writeText(fd, CrashReportFormat::kMagicLine);
  writeText(fd, "\nsignal: ");
  writeNumber(fd, static_cast<std::uint64_t>(signal));
  writeText(fd, " ");
  writeText(fd, std::string_view(signalName(signal)));
  writeText(fd, "\ncode: ");
  writeNumber(fd, static_cast<std::uint64_t>(static_cast<std::uint32_t>(info->si_code)));
  writeText(fd, "\naddress: ");
  writeNumber(fd, reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
  const auto thread = static_cast<pid_t>(::syscall(SYS_gettid));
  writeText(fd, "\nthread: ");
  writeNumber(fd, static_cast<std::uint64_t>(thread));
  writeText(fd, thread == gPrepared.mainThread ? " main" : " other");
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  writeText(fd, "\ntime: ");
  writeNumber(fd, static_cast<std::uint64_t>(now.tv_sec));
  writeText(fd, "\n");
}

void writeContext(int fd) {
  const int current = gPrepared.currentContext.load(std::memory_order_acquire);
  writeText(fd, gPrepared.context[current], gPrepared.contextLength[current].load(std::memory_order_acquire));
}

void writeBacktrace(int fd) {
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  writeText(fd, "backtrace:\n");
  ::backtrace_symbols_fd(frames, count, fd);
}

// Oldest first. A line being written while the crash came may show half old, half new.
void writeLogLines(int fd) {
  writeText(fd, "log:\n");
  const std::uint64_t next = gPrepared.nextLine.load(std::memory_order_acquire);
  const std::uint64_t first = next > CrashHandler::kLogLines ? next - CrashHandler::kLogLines : 0;
  for (std::uint64_t i = first; i < next; ++i) {
    const std::size_t slot = i % CrashHandler::kLogLines;
    writeText(fd, gPrepared.lines[slot], gPrepared.lineLength[slot].load(std::memory_order_acquire));
    writeText(fd, "\n");
  }
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  if (!gPrepared.handling.exchange(true)) {
    const int fd = ::open(gPrepared.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      writeHeader(fd, signal, info);
      writeContext(fd);
      writeBacktrace(fd);
      writeLogLines(fd);
      writeText(fd, CrashReportFormat::kEndLine);
      writeText(fd, "\n");
      ::fsync(fd);
      ::close(fd);
    }
  }
  // SA_RESETHAND restored the default action and SA_NODEFER lets it run now.
  ::raise(signal);
}

void keepText(char* to, std::size_t capacity, std::string_view text, std::atomic<std::size_t>& length,
              bool keepLineFeeds) {
  const std::size_t count = std::min(text.size(), capacity);
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    to[i] = (c < 0x20 && !(keepLineFeeds && c == '\n')) || c == 0x7f ? ' ' : static_cast<char>(c);
  }
  length.store(count, std::memory_order_release);
}

void installSignals() {
  stack_t alternate{};
  alternate.ss_sp = gAlternateStack;
  alternate.ss_size = sizeof gAlternateStack;
  ::sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = static_cast<int>(SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
  sigemptyset(&action.sa_mask);
  for (const int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

bool CrashReportFormat::IsWhole(std::string_view text) {
  const std::string magic = std::string(kMagicLine) + "\n";
  const std::string end = "\n" + std::string(kEndLine) + "\n";
  return text.size() <= kMaxBytes && text.starts_with(magic) && text.ends_with(end);
}

void CrashHandler::Install(const std::filesystem::path& reportPath) {
  const std::string path = reportPath.string();
  if (path.size() >= kPathBytes) return;
  // The handler may run while this changes only if a crash races the launch; then it writes to
  // either path.
  std::memcpy(gPrepared.path, path.c_str(), path.size() + 1);
  if (gPrepared.installed) return;
  gPrepared.installed = true;
  gPrepared.mainThread = static_cast<pid_t>(::syscall(SYS_gettid));
  // The first backtrace loads the unwinder, which allocates: not inside the handler.
  void* warmUp[1];
  ::backtrace(warmUp, 1);
  log::EngineLog::Subscribe([](const log::LogRecord& record) { RememberLogLine(record.text); });
  installSignals();
}

bool CrashHandler::Installed() { return gPrepared.installed; }

void CrashHandler::SetContext(const std::string& lines) {
  const int idle = 1 - gPrepared.currentContext.load(std::memory_order_relaxed);
  keepText(gPrepared.context[idle], kContextBytes, lines, gPrepared.contextLength[idle], true);
  gPrepared.currentContext.store(idle, std::memory_order_release);
}

void CrashHandler::RememberLogLine(std::string_view line) {
  static std::mutex writers;
  // Writers take turns so two lines never share a slot; the handler reads without the lock.
  std::lock_guard lock(writers);
  const std::uint64_t index = gPrepared.nextLine.load(std::memory_order_relaxed);
  const std::size_t slot = index % kLogLines;
  gPrepared.lineLength[slot].store(0, std::memory_order_release);
  keepText(gPrepared.lines[slot], kLogLineBytes, line, gPrepared.lineLength[slot], false);
  gPrepared.nextLine.store(index + 1, std::memory_order_release);
}

}  // namespace ashen
