#include "host/terminal/terminal_surface.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "host/terminal/terminal_text.h"

namespace ashen::host {
namespace {

constexpr std::size_t kDefaultColumns = 80;

std::size_t terminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

const ViewLine* findLine(const std::vector<ViewLine>& lines, std::uint64_t key) {
  const auto found = std::ranges::find_if(lines, [key](const ViewLine& line) { return line.key == key; });
  return found != lines.end() ? &*found : nullptr;
}

}  // namespace

TerminalSurface::TerminalSurface(std::ostream& out, std::ostream& err, SurfaceMode mode, std::size_t columns)
    : out_(out), err_(err), mode_(mode), columns_(std::max<std::size_t>(columns, 1)) {}

std::shared_ptr<TerminalSurface> TerminalSurface::ForStandardStreams() {
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  return std::make_shared<TerminalSurface>(std::cout, std::cerr,
                                           terminal ? SurfaceMode::InPlace : SurfaceMode::ChangedLines,
                                           terminal ? terminalColumns(STDOUT_FILENO) : kDefaultColumns);
}

void TerminalSurface::Draw(std::vector<ViewLine> lines) {
  std::lock_guard lock(mutex_);
  if (lines == shown_) return;
  if (mode_ == SurfaceMode::InPlace) {
    eraseView();
    shown_ = std::move(lines);
    writeView();
    return;
  }
  for (const ViewLine& line : lines) {
    const ViewLine* before = findLine(shown_, line.key);
    if (before == nullptr || before->text != line.text) out_ << line.text << '\n';
  }
  out_.flush();
  shown_ = std::move(lines);
}

void TerminalSurface::PrintAbove(std::string_view text, bool toErr) {
  std::lock_guard lock(mutex_);
  std::ostream& stream = toErr ? err_ : out_;
  if (mode_ == SurfaceMode::InPlace) eraseView();
  stream << text << '\n';
  stream.flush();
  if (mode_ == SurfaceMode::InPlace) writeView();
}

// Back to the first row of the view, and everything from there down cleared.
void TerminalSurface::eraseView() {
  if (shownRows_ > 0) out_ << "\r\x1b[" << shownRows_ << "A\x1b[J";
  shownRows_ = 0;
  out_.flush();
}

void TerminalSurface::writeView() {
  for (const ViewLine& line : shown_) {
    out_ << line.text << '\n';
    shownRows_ += std::max<std::size_t>(1, (DisplayColumns(line.text) + columns_ - 1) / columns_);
  }
  out_.flush();
}

}  // namespace ashen::host
