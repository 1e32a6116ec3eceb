#include "platform/engine/screen.h"

#include <gtest/gtest.h>

namespace ashen::engine {
namespace {

TEST(Screen, TheSafeAreaIsTheWholeScreenUntilSet) {
  Screen::SetSize(1280, 720);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));
  Screen::SetSafeArea(Rect{40, 0, 1200, 720});
  EXPECT_EQ(Screen::safeArea(), (Rect{40, 0, 1200, 720}));
  Screen::SetSize(1080, 1920);
}

}  // namespace
}  // namespace ashen::engine
