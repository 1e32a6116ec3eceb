#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>

#include "platform/device/device_identifier.h"
#include "platform/device/system_info.h"
#include "platform/device/system_language.h"

namespace ashen::device {
namespace {

namespace fs = std::filesystem;

class DeviceIdentifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ashen-device-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DeviceIdentifierTest, IsMadeOnceThenReadBack) {
  const std::string first = DeviceIdentifier::LoadOrCreate(dir_);
  EXPECT_TRUE(DeviceIdentifier::IsWellFormed(first)) << first;
  EXPECT_EQ(DeviceIdentifier::LoadOrCreate(dir_), first);
  EXPECT_NE(DeviceIdentifier::LoadOrCreate(dir_ / "other"), first);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no staging file is left";
}

TEST_F(DeviceIdentifierTest, ADamagedFileIsReplaced) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / DeviceIdentifier::kFileName) << "not-an-id";
  const std::string made = DeviceIdentifier::LoadOrCreate(dir_);
  EXPECT_TRUE(DeviceIdentifier::IsWellFormed(made));
  EXPECT_EQ(DeviceIdentifier::LoadOrCreate(dir_), made);
}

TEST_F(DeviceIdentifierTest, AMadeIdentifierSurvivesAKillOfTheProcessThatMadeIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string id = DeviceIdentifier::LoadOrCreate(dir_);
    if (::write(ends[1], id.data(), id.size()) != static_cast<ssize_t>(id.size())) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(1);
  }
  ::close(ends[1]);
  std::array<char, 64> buffer{};
  const ssize_t got = ::read(ends[0], buffer.data(), buffer.size());
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string made(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  ASSERT_TRUE(DeviceIdentifier::IsWellFormed(made)) << made;
  EXPECT_EQ(DeviceIdentifier::LoadOrCreate(dir_), made);
}

TEST_F(DeviceIdentifierTest, TwoProcessesStartingTogetherAgree) {
  std::array<std::string, 2> seen;
  std::array<pid_t, 2> children{};
  std::array<int, 2> reads{};
  for (std::size_t i = 0; i < 2; ++i) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      const std::string id = DeviceIdentifier::LoadOrCreate(dir_);
      ::_exit(::write(ends[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    reads[i] = ends[0];
  }
  for (std::size_t i = 0; i < 2; ++i) {
    std::array<char, 64> buffer{};
    const ssize_t got = ::read(reads[i], buffer.data(), buffer.size());
    seen[i].assign(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    ::close(reads[i]);
    ::waitpid(children[i], nullptr, 0);
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(DeviceIdentifier::LoadOrCreate(dir_), seen[0]);
}

TEST(SystemLanguage, NamesLocalesAsTheEngineDoes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"en_US.UTF-8", "English"},         {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_SG", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"}, {"zh_HK", "ChineseTraditional"}, {"zh-Hant-US", "ChineseTraditional"},
      {"zh", "ChineseSimplified"},       {"de_DE@euro", "German"},            {"pt_BR", "Portuguese"},
      {"JA_JP", "Japanese"},             {"ru", "Russian"},                   {"id_ID", "Indonesian"},
      {"C", "English"},                  {"POSIX", "English"},                {"C.UTF-8", "English"},
      {"xx_YY", "Unknown"},              {"", "Unknown"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(SystemLanguage::FromLocale(locale), name) << locale;
}

TEST(SystemInfo, ReportsPlausibleFactsOfThisMachine) {
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  EXPECT_GE(SystemInfo::processorCount(), 1);
  EXPECT_GE(SystemInfo::processorFrequency(), 0);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_EQ(SystemInfo::operatingSystemName(), "Linux");
  EXPECT_EQ(SystemInfo::operatingSystem(), "Linux " + SystemInfo::operatingSystemVersion());
}

}  // namespace
}  // namespace ashen::device
