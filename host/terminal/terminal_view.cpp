#include "host/terminal/terminal_view.h"

#include <string>
#include <utility>

#include "host/terminal/alert_answer.h"
#include "host/terminal/terminal_text.h"

namespace ashen::host {

TerminalView::TerminalView(ui::UIRoot& root, std::shared_ptr<TerminalSurface> surface)
    : root_(root), surface_(std::move(surface)) {}

void TerminalView::Update(std::string_view keys) {
  if (composedRevision_ != root_.revision()) compose();
  if (frame_.alert != nullptr) {
    if (const auto fromKeys = answerFromKeys(keys)) {
      answer(*fromKeys);
    } else if (autoAnswer_ && frame_.alert->id() != autoAnsweredAlert_) {
      autoAnsweredAlert_ = frame_.alert->id();
      if (!answer(*autoAnswer_)) {
        surface_->PrintAbove("Alert has no button " + std::to_string(*autoAnswer_ + 1) + " to answer with");
      }
    }
  }
  if (composedRevision_ != root_.revision()) compose();
  surface_->Draw(frame_.lines);
}

void TerminalView::compose() {
  frame_ = ComposeView(root_);
  composedRevision_ = root_.revision();
}

bool TerminalView::answer(std::size_t index) {
  const auto buttons = AlertButtons(*frame_.alert);
  if (index >= buttons.size() || !buttons[index]->visible()) return false;
  ui::GButton& button = *buttons[index];
  surface_->PrintAbove("Answered: " + SanitizeForTerminal(button.title().empty() ? button.name() : button.title()));
  button.FireClick();
  // The click may have disposed the alert; the frame is composed again before anything reads it.
  frame_.alert = nullptr;
  compose();
  return true;
}

std::optional<std::size_t> TerminalView::answerFromKeys(std::string_view keys) const {
  for (const char key : keys) {
    if (const auto index = AlertAnswerForKey(key)) return index;
  }
  return std::nullopt;
}

}  // namespace ashen::host
