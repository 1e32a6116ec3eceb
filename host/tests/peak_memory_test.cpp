// The high-water mark read from a process status text.
#include "host/peak_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace ashen::host {
namespace {

constexpr const char* kStatus =
    "Name:\tashen-client\n"
    "VmPeak:\t 1843200 kB\n"
    "VmSize:\t 1701888 kB\n"
    "VmHWM:\t  212992 kB\n"
    "VmRSS:\t  180224 kB\n"
    "Threads:\t7\n";

TEST(PeakMemory, ReadsTheResidentHighWaterMarkOfAStatusText) {
  EXPECT_EQ(ParseHighWaterMarkKiB(kStatus), 212992u) << "VmHWM, not VmPeak (virtual) nor VmRSS (now)";
}

TEST(PeakMemory, RefusesAMissingOrMalformedFigure) {
  const std::string unreadable[] = {
      "",
      "Name:\tashen-client\nVmRSS:\t  180224 kB\n",
      "VmHWM:\t\n",
      "VmHWM:\t  many kB\n",
      "VmHWM:\t  212992 MB\n",
      "VmHWM:\t  -5 kB\n",
      "Name:\tVmHWM:\t 5 kB\n",
  };
  for (const std::string& text : unreadable) EXPECT_EQ(ParseHighWaterMarkKiB(text), std::nullopt) << text;
}

TEST(PeakMemory, ThisProcessHasAPeak) { EXPECT_GT(PeakResidentMiB(), 0.0); }

}  // namespace
}  // namespace ashen::host
