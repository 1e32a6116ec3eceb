// The order in which the downloader's queue hands out its files, through adds, front takes and
// replacements in any mix.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hotupdate/download_queue.h"

namespace ashen {
namespace {

using Orvane::DownloadQueue;

// The names of `files`, separated by spaces.
std::string Names(const std::vector<FileVersion>& files) {
  std::string out;
  for (const FileVersion& file : files) out += (out.empty() ? "" : " ") + file.Name;
  return out;
}

// Steps, separated by spaces: a name adds a file of the priority it starts with ("2b", the
// second file of priority 2; "-1a"), "." takes the front, and "=x:3,y:0" replaces the queue with
// files of those names and priorities.
std::string RunSteps(DownloadQueue& queue, const std::string& steps) {
  std::string taken;
  std::istringstream in(steps);
  for (std::string step; in >> step;) {
    if (step == ".") {
      taken += (taken.empty() ? "" : " ") + queue.PopFront().Name;
    } else if (step.front() == '=') {
      std::vector<FileVersion> files;
      std::istringstream list(step.substr(1));
      for (std::string entry; std::getline(list, entry, ',');) {
        const auto colon = entry.find(':');
        files.push_back({entry.substr(0, colon), "", "", 1, std::stoi(entry.substr(colon + 1)), 0});
      }
      queue.Assign(std::move(files));
    } else {
      queue.Add({step, "", "", 1, std::stoi(step), 0});
    }
  }
  return taken;
}

TEST(DownloadQueueTest, HandsOutFilesInTheOrderOfTheirPriorities) {
  struct Case {
    const char* steps;
    const char* taken;
    const char* left;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"2a 0a 1a", "", "0a 1a 2a"},
      // A file without a priority goes to the back and leaves the order as it is.
      {"2a 0a", "", "2a 0a"},
      {"0a 0b 0c", "", "0a 0b 0c"},
      {"3a 1a 0a 0b", "", "1a 3a 0a 0b"},
      // The next priority file orders everything, including what went to the back.
      {"3a 1a 0a -1a 2a", "", "-1a 0a 1a 2a 3a"},
      // Equal priorities keep the order they were queued in, across several orderings.
      {"2a 1a 2b 1b 0a 2c", "", "0a 1a 1b 2a 2b 2c"},
      {"1a 0a 1b 0b 1c", "", "0a 0b 1a 1b 1c"},
      {"2a 1a . 2b 0a . 1b", "1a 2a", "0a 1b 2b"},
      {"0a 0b . 0c . .", "0a 0b 0c", ""},
      // A replacement comes in the order given, until a priority file orders it.
      {"1a =x:3,y:0,z:2", "", "x y z"},
      {"=x:3,y:0,z:2 .", "x", "y z"},
      {"=x:3,y:0,z:2 0a 1a", "", "y 0a 1a z x"},
      {"=x:3,y:0 2a . . .", "y 2a x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    DownloadQueue queue;
    EXPECT_EQ(RunSteps(queue, c.steps), c.taken);
    EXPECT_EQ(Names(queue.Files()), c.left);
    EXPECT_EQ(queue.Size(), queue.Files().size());
    EXPECT_EQ(queue.Empty(), queue.Files().empty());
    if (!queue.Empty()) {
      EXPECT_EQ(queue.Front().Name, queue.Files().front().Name);
    }
  }
}

TEST(DownloadQueueTest, CountsTheBytesOfWhatItHolds) {
  DownloadQueue queue;
  queue.Add({"a", "", "", 10, 0, 0});
  queue.Add({"b", "", "", 20, 1, 0});
  queue.Add({"c", "", "", 40, 0, 0});
  EXPECT_EQ(queue.Bytes(), 70);
  EXPECT_EQ(queue.PopFront().Name, "a");
  EXPECT_EQ(queue.Bytes(), 60);
  std::vector<FileVersion> out = {{"z", "", "", 5, 0, 0}};
  queue.MoveAllTo(out);
  EXPECT_EQ(Names(out), "z b c");
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Bytes(), 0);
  queue.Assign({{"x", "", "", 7, 0, 0}});
  EXPECT_EQ(queue.Bytes(), 7);
  EXPECT_EQ(queue.Size(), 1u);
}

}  // namespace
}  // namespace ashen
