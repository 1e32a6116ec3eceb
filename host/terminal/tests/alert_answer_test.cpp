#include "host/terminal/alert_answer.h"

#include <gtest/gtest.h>

#include <optional>

namespace ashen::host {
namespace {

TEST(AlertAnswerTest, CommandLineAnswers) {
  const struct {
    const char* text;
    std::optional<std::size_t> button;
  } cases[] = {
      {"retry", 0},
      {"left", 0},
      {"right", 1},
      {"1", 0},
      {"2", 1},
      {"9", 8},
      {"0", std::nullopt},
      {"10", std::nullopt},
      {"Retry", std::nullopt},
      {"", std::nullopt},
      {"up", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAlertAnswer(c.text), c.button) << c.text;
}

TEST(AlertAnswerTest, Keys) {
  const struct {
    char key;
    std::optional<std::size_t> button;
  } cases[] = {
      {'r', 0},
      {'l', 0},
      {'o', 1},
      {'1', 0},
      {'3', 2},
      {'0', std::nullopt},
      {'R', std::nullopt},
      {'\n', std::nullopt},
      {'\x1b', std::nullopt},
      {'q', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AlertAnswerForKey(c.key), c.button) << static_cast<int>(c.key);
}

}  // namespace
}  // namespace ashen::host
