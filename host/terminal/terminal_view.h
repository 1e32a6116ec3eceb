// The terminal view of the UI: once per frame it answers the alert on top (from the keys
// pressed during the frame, or with the automatic answer for runs nobody watches) and, when the
// UI root's revision moved, draws what the screen shows. Main thread only; the surface may be
// shared with a log console on any thread.
//
// A player shows it like this:
//   auto surface = TerminalSurface::ForStandardStreams();
//   TerminalLogConsole console(surface);          // log lines above the view
//   TerminalView view(ui::UIRoot::Instance(), surface);
//   view.SetAutoAnswer(ParseAlertAnswer(option));  // from "--answer retry|left|right"
//   TerminalKeyboard keyboard;
//   each frame, after the engine's step: view.Update(keyboard.ReadPending());
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/terminal/terminal_surface.h"
#include "platform/ui/ui_root.h"

namespace ashen::host {

class TerminalView {
 public:
  TerminalView(ui::UIRoot& root, std::shared_ptr<TerminalSurface> surface);

  // Each alert is answered once with the button at `buttonIndex` (0 = left) as soon as it is
  // shown; none turns automatic answers off.
  void SetAutoAnswer(std::optional<std::size_t> buttonIndex) { autoAnswer_ = buttonIndex; }

  void Update(std::string_view keys = {});

  const std::shared_ptr<TerminalSurface>& surface() const { return surface_; }

 private:
  void compose();
  // Clicks the alert's button at `index`; false when there is no such visible button.
  bool answer(std::size_t index);
  std::optional<std::size_t> answerFromKeys(std::string_view keys) const;

  ui::UIRoot& root_;
  std::shared_ptr<TerminalSurface> surface_;
  std::optional<std::size_t> autoAnswer_;
  std::optional<std::uint64_t> composedRevision_;
  ViewFrame frame_;
  // The last alert answered automatically, so that an alert whose button leaves it up is not
  // answered again every frame.
  std::uint64_t autoAnsweredAlert_ = 0;
};

}  // namespace ashen::host
