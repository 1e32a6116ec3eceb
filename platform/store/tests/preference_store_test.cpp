#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/engine/application.h"
#include "platform/store/player_prefs.h"
#include "platform/store/preference_store.h"

namespace ashen::store {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ashen-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file() const { return dir_ / "nested" / "prefs.db"; }

  fs::path dir_;
};

TEST_F(PreferenceStoreTest, KeepsTextValuesAcrossReopening) {
  {
    auto store = PreferenceStore::Open(file());
    ASSERT_TRUE(store.has_value());
    EXPECT_FALSE(store->Get("LANGUAGE_CACHE").has_value());
    EXPECT_TRUE(store->Set("LANGUAGE_CACHE", "fr"));
    EXPECT_TRUE(store->Set("LANGUAGE_CACHE", "cn"));
    EXPECT_TRUE(store->Set("__my_country", "中国"));
    EXPECT_TRUE(store->Set("empty", ""));
    EXPECT_TRUE(store->Set("'; DROP TABLE prefs; --", std::string_view("a\0b", 3)));
    EXPECT_TRUE(store->Set("gone", "x"));
    EXPECT_TRUE(store->Delete("gone"));
  }
  auto store = PreferenceStore::Open(file());
  ASSERT_TRUE(store.has_value());
  EXPECT_EQ(store->Get("LANGUAGE_CACHE"), "cn");
  EXPECT_EQ(store->Get("__my_country"), "中国");
  EXPECT_EQ(store->Get("empty"), "");
  EXPECT_EQ(store->Get("'; DROP TABLE prefs; --"), std::string("a\0b", 3));
  EXPECT_FALSE(store->Get("gone").has_value());
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->Get("LANGUAGE_CACHE").has_value());
}

TEST_F(PreferenceStoreTest, AnUnopenableFileGivesNoStore) {
  fs::create_directories(file());  // a folder where the file should be
  EXPECT_FALSE(PreferenceStore::Open(file()).has_value());
}

// A child writes an increasing counter and reports each write that returned through a pipe; it is
// killed without warning in the middle of the loop. Every reported value must have survived.
TEST_F(PreferenceStoreTest, AReturnedWriteSurvivesTheProcessBeingKilled) {
  ASSERT_TRUE(PreferenceStore::Open(file()).has_value());  // create it before the race starts
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    auto store = PreferenceStore::Open(file());
    for (long i = 1; store; ++i) {
      if (!store->Set("counter", std::to_string(i))) ::_exit(2);
      if (::write(pipeEnds[1], &i, sizeof i) != sizeof i) ::_exit(3);
    }
    ::_exit(1);
  }
  ::close(pipeEnds[1]);
  long acknowledged = 0;
  long value = 0;
  while (acknowledged < 40 && ::read(pipeEnds[0], &value, sizeof value) == sizeof value) acknowledged = value;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (::read(pipeEnds[0], &value, sizeof value) == sizeof value) acknowledged = std::max(acknowledged, value);
  ::close(pipeEnds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
  ASSERT_GE(acknowledged, 40);

  auto store = PreferenceStore::Open(file());
  ASSERT_TRUE(store.has_value());
  const long stored = std::stol(store->Get("counter").value_or("0"));
  // The write after the last report may or may not have committed; nothing before it may be lost.
  EXPECT_TRUE(stored == acknowledged || stored == acknowledged + 1) << stored << " after " << acknowledged;
}

// The first launch makes the store without waiting for the disk; what it writes must still outlive
// a kill, whether the killed process made the file or found it, and the file must be in WAL mode
// (file format bytes 18 and 19 are 2), which a second player on the folder relies on.
TEST_F(PreferenceStoreTest, AFirstWriteSurvivesAKillOfTheProcessThatMadeOrFoundTheStore) {
  for (const bool madeByTheChild : {true, false}) {
    SCOPED_TRACE(madeByTheChild ? "a store the child made" : "a store the child found");
    fs::remove_all(dir_);
    if (!madeByTheChild) {
      ASSERT_TRUE(PreferenceStore::Open(file()).has_value());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = PreferenceStore::Open(file());
      if (!store || !store->Set("LANGUAGE_CACHE", "cn") || !store->Set("OldUerTagID", "7")) ::_exit(2);
      ::raise(SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

    std::ifstream header(file(), std::ios::binary);
    std::string bytes(20, '\0');
    header.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(bytes.substr(18, 2), std::string("\2\2", 2)) << "not in WAL mode";
    auto store = PreferenceStore::Open(file());
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(store->Get("LANGUAGE_CACHE"), "cn");
    EXPECT_EQ(store->Get("OldUerTagID"), "7");
  }
}

TEST_F(PreferenceStoreTest, PlayerPrefsFollowsTheDocumentFolder) {
  const fs::path saved = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(dir_ / "first");
  EXPECT_TRUE(PlayerPrefs::SetString("OldUerTagID", "7"));
  EXPECT_TRUE(PlayerPrefs::HasKey("OldUerTagID"));
  EXPECT_TRUE(fs::exists(dir_ / "first" / PlayerPrefs::kFileName));
  engine::Application::SetPersistentDataPath(dir_ / "second");
  EXPECT_EQ(PlayerPrefs::GetString("OldUerTagID", "none"), "none");
  engine::Application::SetPersistentDataPath(dir_ / "first");
  EXPECT_EQ(PlayerPrefs::GetString("OldUerTagID"), "7");
  EXPECT_TRUE(PlayerPrefs::DeleteAll());
  EXPECT_FALSE(PlayerPrefs::HasKey("OldUerTagID"));
  engine::Application::SetPersistentDataPath(saved);
}

}  // namespace
}  // namespace ashen::store
