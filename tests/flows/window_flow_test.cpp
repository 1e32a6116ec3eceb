// The whole launch of the real player in a desktop window with a touch script: the window opens
// on the display, the script's bad line is named and skipped, and the player quits normally.
// Skipped without a display; ctest runs it again under a virtual X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/demo/launch_rig.h"

namespace ashen::demo {
namespace {

TEST(WindowFlow, ThePlayerInAWindowPlaysATouchScriptAndQuitsNormally) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display";
  const auto rig = LaunchRig::Create({.client = ASHEN_CLIENT});
  ASSERT_NE(rig, nullptr);
  const auto script = rig->work().root / "touches.txt";
  std::ofstream(script) << "0.1 down 0 100 100\n0.2 tap 0\n0.3 up 0\n";
  const LaunchEvidence evidence = rig->Launch({
      .extraFlags = {"--window", "360x640", "--touch-script", script.string()},
      .stopAt = "[demo] Init runs",
  });
  EXPECT_EQ(evidence.CountLines("Window opened 360x640"), 1u);
  EXPECT_EQ(evidence.CountLines("Touch script " + script.string() + " line 2: unknown action 'tap'; the line is skipped"),
            1u);
  EXPECT_EQ(evidence.CountLines("Touch script " + script.string() + ": 2 touch events"), 1u);
  EXPECT_EQ(evidence.CountLines("[demo] Init runs"), 1u);
  EXPECT_EQ(evidence.exitStatus, 0);
}

}  // namespace
}  // namespace ashen::demo
