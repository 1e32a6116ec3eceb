// What the terminal shows of the UI: the lines of every visible top-level component, in the
// order they are drawn, and the alert that answers take effect on. The view is generic over
// the UI: it shows the direct children of each top-level component that are text fields named
// "_tip", "_upText", "_appVersion", "_docVersion", "_title" or "_content", progress bars named
// "_bar", and every button, so the loading screen and its alerts appear without the view
// knowing their classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/g_button.h"
#include "platform/ui/g_component.h"
#include "platform/ui/ui_root.h"

namespace ashen::host {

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
