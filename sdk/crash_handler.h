// CrashHandler: on a fatal signal, writes one crash report into a file chosen at install time and
// lets the signal's default action end the process. Inside the handler only async-signal-safe
// calls run, so everything it writes is prepared beforehand: the path, the report context
// rendered into a static buffer whenever it changes, and the last log lines kept in a ring.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ashen {

// A crash report is plain text, one "name: value" per line up to "backtrace:", then the frames,
// "log:" and the last log lines; it starts with kMagicLine and ends with kEndLine. A file that
// lacks either was cut short or is not a report.
struct CrashReportFormat {
  static constexpr std::string_view kMagicLine = "ASHEN-CRASH-REPORT 1";
  static constexpr std::string_view kEndLine = "END-OF-CRASH-REPORT";
  static constexpr std::string_view kSuffix = ".crash";
  // The most a report can be; a bigger file is not one of ours.
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  // Whether `text` is a whole report: the magic first line and the end line last.
  static bool IsWhole(std::string_view text);
};

class CrashHandler {
 public:
  static constexpr std::size_t kLogLines = 32;
  static constexpr std::size_t kLogLineBytes = 240;
  static constexpr std::size_t kContextBytes = 4096;

  // Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (once; a later call
  // only changes the report's path) and starts keeping the log's last lines.
  static void Install(const std::filesystem::path& reportPath);
  static bool Installed();
  // The report context, "name: value" lines written after the header lines as they are (other
  // control characters become spaces). Main thread.
  static void SetContext(const std::string& lines);
  // Keeps one line in the ring (any thread); control characters become spaces and a long line
  // is cut.
  static void RememberLogLine(std::string_view line);
};

}  // namespace ashen
