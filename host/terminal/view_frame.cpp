#include "host/terminal/view_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "host/terminal/terminal_text.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_text_field.h"

namespace ashen::host {
namespace {

constexpr int kBarCells = 20;
// The loading screen's tip, status and version lines, an alert's title and content.
constexpr std::array kShownTextNames{"_tip", "_upText", "_appVersion", "_docVersion", "_title", "_content"};
constexpr std::array kShownBarNames{"_bar"};

bool isNamed(const ui::GObject& object, std::span<const char* const> names) {
  return std::ranges::any_of(names, [&object](std::string_view name) { return object.name() == name; });
}

std::string buttonRow(const std::vector<ui::GButton*>& buttons) {
  std::string row;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ui::GButton& button = *buttons[i];
    if (!button.visible()) continue;
    if (!row.empty()) row += "  ";
    row += "[" + std::to_string(i + 1) + "] " + (button.title().empty() ? button.name() : button.title());
  }
  return row;
}

// Appends the component's shown lines; true when it has buttons, which makes it an alert.
bool composeComponent(const ui::GComponent& component, std::vector<ViewLine>& lines) {
  for (const auto& child : component.children()) {
    if (!child->visible()) continue;
    if (const auto* text = dynamic_cast<const ui::GTextField*>(child.get())) {
      if (isNamed(*text, kShownTextNames) && !text->text().empty()) {
        lines.push_back({text->id(), SanitizeForTerminal(text->text())});
      }
    } else if (const auto* bar = dynamic_cast<const ui::GProgressBar*>(child.get())) {
      if (isNamed(*bar, kShownBarNames)) lines.push_back({bar->id(), ProgressBarText(bar->fraction())});
    }
  }
  const auto buttons = AlertButtons(component);
  if (buttons.empty()) return false;
  const std::string row = buttonRow(buttons);
  if (!row.empty()) lines.push_back({component.id(), SanitizeForTerminal(row)});
  return true;
}

}  // namespace

std::vector<ui::GButton*> AlertButtons(const ui::GComponent& alert) {
  std::vector<ui::GButton*> buttons;
  for (const auto& child : alert.children()) {
    if (auto* button = dynamic_cast<ui::GButton*>(child.get())) buttons.push_back(button);
  }
  return buttons;
}

std::string ProgressBarText(double fraction) {
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  const auto filled = static_cast<std::size_t>(std::floor(clamped * kBarCells));
  const auto percent = static_cast<int>(std::floor(clamped * 100.0));
  std::string text =
      "[" + std::string(filled, '#') + std::string(static_cast<std::size_t>(kBarCells) - filled, '-') + "] ";
  const std::string number = std::to_string(percent) + "%";
  return text + std::string(4 - std::min<std::size_t>(number.size(), 4), ' ') + number;
}

ViewFrame ComposeView(const ui::UIRoot& root) {
  ViewFrame frame;
  for (const auto& object : root.children()) {
    auto* component = dynamic_cast<ui::GComponent*>(object.get());
    if (component == nullptr || !component->visible()) continue;
    if (composeComponent(*component, frame.lines)) frame.alert = component;
  }
  return frame;
}

}  // namespace ashen::host
