// Where the terminal view is written. On a terminal the view is redrawn in place: the cursor
// goes back over the rows drawn last time, clears them and writes the new lines. Anywhere else
// (a pipe, a file, a test's stream) each new or changed line is written once, as a log of
// changes. Log lines are printed above the view without tearing it. Thread-safe: logs arrive
// from any thread, the view is drawn on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string_view>
#include <vector>

#include "host/terminal/view_frame.h"

namespace ashen::host {

enum class SurfaceMode { InPlace, ChangedLines };

class TerminalSurface {
 public:
  // `columns` is the terminal's width, for counting the rows a long line wraps onto.
  TerminalSurface(std::ostream& out, std::ostream& err, SurfaceMode mode, std::size_t columns = 80);

  // Standard output and error; in place when standard output is a terminal.
  static std::shared_ptr<TerminalSurface> ForStandardStreams();

  SurfaceMode mode() const { return mode_; }

  // Shows these lines in place of the ones shown before.
  void Draw(std::vector<ViewLine> lines);
  // Prints `text` and a line break above the view, to standard error when `toErr`.
  void PrintAbove(std::string_view text, bool toErr = false);

 private:
  void eraseView();
  void writeView();

  std::mutex mutex_;
  std::ostream& out_;
  std::ostream& err_;
  SurfaceMode mode_;
  std::size_t columns_;
  std::vector<ViewLine> shown_;
  std::size_t shownRows_ = 0;
};

}  // namespace ashen::host
