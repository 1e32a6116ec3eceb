// How a player answers an alert without touching it: a key pressed during the frame, or an
// answer given on the command line for runs nobody watches. An answer is the position of the
// alert's button among its buttons, 0 for the left one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ashen::host {

// "retry" and "left" answer with the left button, "right" with the right one, and "1" to "9"
// with the button at that place; anything else is not an answer.
std::optional<std::size_t> ParseAlertAnswer(std::string_view answer);

// 'r' (retry) and 'l' answer with the left button, 'o' with the right one, '1' to '9' with
// the button at that place; other keys are not answers.
std::optional<std::size_t> AlertAnswerForKey(char key);

}  // namespace ashen::host
