#include "host/terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ashen::host {
namespace {

// Input that is not a terminal (a pipe here) is read as it comes, without waiting.
TEST(TerminalKeyboardTest, ReadsWhatHasArrivedWithoutWaitingUntilTheInputEnds) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  TerminalKeyboard keyboard(ends[0]);
  EXPECT_EQ(keyboard.ReadPending(), "");
  ASSERT_EQ(::write(ends[1], "r2", 2), 2);
  EXPECT_EQ(keyboard.ReadPending(), "r2");
  EXPECT_EQ(keyboard.ReadPending(), "");
  ASSERT_EQ(::write(ends[1], "o", 1), 1);
  ::close(ends[1]);
  EXPECT_EQ(keyboard.ReadPending(), "o");
  EXPECT_EQ(keyboard.ReadPending(), "");
  ::close(ends[0]);
}

}  // namespace
}  // namespace ashen::host
