// What the terminal shows of the UI: the lines of every visible top-level component, in the
// order they are drawn, and the alert that answers take effect on. The view is generic over
// the UI: it shows the text fields and progress bars with the names below and the buttons of
// any component, so the loading screen and its alerts appear without the view knowing them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/g_button.h"
#include "platform/ui/g_component.h"
#include "platform/ui/ui_root.h"

namespace ashen::host {

// Text fields shown by name: the loading screen's tip, status and version lines, an alert's
// title and content.
inline constexpr const char* kShownTextNames[] = {"_tip", "_upText", "_appVersion", "_docVersion", "_title", "_content"};
// Progress bars shown by name.
inline constexpr const char* kShownBarNames[] = {"_bar"};

struct ViewLine {
  // The object the line shows; a line with the same key is the same line, changed or not.
  std::uint64_t key;
  std::string text;
  friend bool operator==(const ViewLine&, const ViewLine&) = default;
};

struct ViewFrame {
  std::vector<ViewLine> lines;
  // The topmost visible component that has buttons: the one an answer clicks.
  ui::GComponent* alert = nullptr;
};

ViewFrame ComposeView(const ui::UIRoot& root);

// The buttons among the component's children, in their order: an answer's index counts them.
std::vector<ui::GButton*> AlertButtons(const ui::GComponent& alert);

// "[#####---------------]  25%"
std::string ProgressBarText(double fraction);

}  // namespace ashen::host
