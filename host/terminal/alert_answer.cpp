#include "host/terminal/alert_answer.h"

namespace ashen::host {
namespace {

constexpr std::size_t kLeft = 0;
constexpr std::size_t kRight = 1;

std::optional<std::size_t> buttonAtDigit(char digit) {
  if (digit < '1' || digit > '9') return std::nullopt;
  return static_cast<std::size_t>(digit - '1');
}

}  // namespace

std::optional<std::size_t> ParseAlertAnswer(std::string_view answer) {
  if (answer == "retry" || answer == "left") return kLeft;
  if (answer == "right") return kRight;
  if (answer.size() == 1) return buttonAtDigit(answer.front());
  return std::nullopt;
}

std::optional<std::size_t> AlertAnswerForKey(char key) {
  switch (key) {
    case 'r':
    case 'l': return kLeft;
    case 'o': return kRight;
    default: return buttonAtDigit(key);
  }
}

}  // namespace ashen::host
