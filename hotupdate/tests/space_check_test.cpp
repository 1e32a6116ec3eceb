// The space an update needs: what it still has to fetch, less the bodies already staged by an
// earlier attempt, plus room for its records.
#include "hotupdate/space_check.h"

#include <gtest/gtest.h>

#include "platform/fs/safe_content_path.h"
#include "platform/fs/tests/forwarding_update_files.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

// Gives FindSpaceShortfall a free space chosen by the test and two listed files of 3 and 2 MiB,
// and compares the shortfall it reports. An earlier attempt is played by a staging file of the
// first one, really written to disk, while only the answer about free space is made up.
class FixedFreeSpace final : public testing::ForwardingUpdateFiles {
 public:
  std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& /*folder*/) override { return free; }
  std::optional<std::uint64_t> free;
};

class SpaceCheckTest : public testing::ContentTest {
 protected:
  std::optional<SpaceShortfall> shortfall() {
    return FindSpaceShortfall(files_, root_, versions_,
                              [this](const FileVersion& file) { return std::filesystem::path(docPath(file.Name)); });
  }

  static constexpr std::uint64_t kMiB = 1024 * 1024;
  FixedFreeSpace files_;
  std::vector<FileVersion> versions_ = {{"a", "", "", 3 * kMiB}, {"b", "", "", 2 * kMiB}};
};

TEST_F(SpaceCheckTest, WhatIsStillToFetchMustFitBesideTheRecords) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> free;
    std::uint64_t stagedOfA;
    std::optional<std::uint64_t> needed;
  };
  // A staged body counts at most up to its listed size: 4 MiB staged of the 3 MiB file leave 0 to
  // fetch, not -1, so 2 MiB and the records are needed.
  const Case cases[] = {
      {"room to spare", 100 * kMiB, 0, std::nullopt},
      {"exactly enough", 5 * kMiB + kSpaceForRecords, 0, std::nullopt},
      {"a byte short", 5 * kMiB + kSpaceForRecords - 1, 0, 5 * kMiB + kSpaceForRecords},
      {"a partly staged by an earlier attempt", 4 * kMiB + kSpaceForRecords, kMiB, std::nullopt},
      {"a staged longer than listed", 2 * kMiB, 4 * kMiB, 2 * kMiB + kSpaceForRecords},
      {"free space unknown", std::nullopt, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files_.free = c.free;
    // Written for 0 bytes too, which replaces the staging file the case before left.
    writeDoc(std::string("a") + std::string(files::SafeContentPath::kStagingSuffix), std::string(c.stagedOfA, 'x'));
    const auto found = shortfall();
    // Has to stop the test on a mismatch, since the optionals are dereferenced below.
    ASSERT_EQ(found.has_value(), c.needed.has_value());
    if (found) {
      EXPECT_EQ(found->needed, *c.needed);
      EXPECT_EQ(found->free, *c.free);
    }
  }
}

}  // namespace
}  // namespace ashen
