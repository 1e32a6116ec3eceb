// An update whose writes fail for a cause that no retry overcomes (too little space for what it
// must fetch, a full disk or a spent quota, storage that may not be written, a link where the
// update writes) stops with one retry alert
// that names the cause in the player's language, fetches nothing while the alert is up, keeps
// what it had verified, and completes once the cause is gone and the player presses retry.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "hotupdate/game_version.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/tests/hot_update_fixture.h"
#include "platform/fs/tests/forwarding_update_files.h"
#include "platform/store/player_prefs.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalled = "1.2.1711000000";
constexpr const char* kTarget = "1.3.1712000000";
constexpr const char* kBlockedFolder = "/Bundles/Android/group/";

// The machine's file operations, but for the files under the bundle folder's "group/": while
// set, their opens fail with `openError`, and their writes and reservations with `writeError`;
// and the file system has `freeBytes` left, while set.
class BlockingFiles final : public testing::ForwardingUpdateFiles {
 public:
  std::unique_ptr<files::UpdateFile> OpenForWrite(const fs::path& file, std::error_code& error) override {
    if (blocks(file) && openError != 0) {
      error = {openError, std::generic_category()};
      return nullptr;
    }
    auto opened = ForwardingUpdateFiles::OpenForWrite(file, error);
    if (!opened || !blocks(file)) return opened;
    return std::make_unique<File>(*this, std::move(opened));
  }

  std::optional<std::uint64_t> FreeBytes(const fs::path& folder) override {
    return freeBytes ? freeBytes : ForwardingUpdateFiles::FreeBytes(folder);
  }

  int openError = 0;
  int writeError = 0;
  std::optional<std::uint64_t> freeBytes;

 private:
  class File final : public files::UpdateFile {
   public:
    File(BlockingFiles& owner, std::unique_ptr<files::UpdateFile> inner) : owner_(owner), inner_(std::move(inner)) {}
    std::error_code Write(std::span<const std::byte> bytes) override {
      return owner_.writeError != 0 ? error() : inner_->Write(bytes);
    }
    std::error_code Reserve(std::uint64_t bytes) override {
      return owner_.writeError != 0 ? error() : inner_->Reserve(bytes);
    }
    std::error_code Sync() override { return inner_->Sync(); }
    void StartWriteback() override { inner_->StartWriteback(); }

   private:
    std::error_code error() const { return {owner_.writeError, std::generic_category()}; }
    BlockingFiles& owner_;
    std::unique_ptr<files::UpdateFile> inner_;
  };

  static bool blocks(const fs::path& file) { return file.string().find(kBlockedFolder) != std::string::npos; }
};

engine::Routine Wait(double seconds) { co_await engine::WaitForSeconds(seconds); }

class BlockedWritesTest : public testing::HotUpdateTest {
 protected:
  struct Case {
    const char* name;
    const char* language;
    std::function<void()> block;
    std::function<void()> lift;
    const char* alert;
    // The files that cannot be written while the cause stands; none when only the records are
    // blocked.
    std::vector<std::string> blockedFiles;
  };

  void SetUp() override {
    HotUpdateTest::SetUp();
    installPackage(kInstalled, {});
    publish(kTarget, kNewFiles);
    GameVersion::state().RemoteVersion = Version(kTarget);
  }

  void TearDown() override {
    // The folder made read-only must be removable again.
    const fs::path group = root_ / "data/Bundles/Android/group";
    if (fs::exists(group)) fs::permissions(group, fs::perms::owner_all);
    HotUpdateTest::TearDown();
  }

  void installOldVersion() {
    fs::remove_all(root_ / "data");
    for (const auto& [name, text] : kNewFiles) writeDoc("Bundles/Android/" + name, "old " + name);
    writeDoc("version.txt", kInstalled);
  }

  std::size_t served(const std::string& name) const {
    return server->requestCount("/1.3/Bundles/Android/" + name + "." + md5(kNewFiles.at(name)));
  }
  // The requests for `name` since the case began.
  std::size_t requests(const std::string& name) const { return served(name) - servedBefore_.at(name); }

  void expectStoppedThenCompleted(const Case& c) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, text] : kNewFiles) servedBefore_[name] = served(name);
    installOldVersion();
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, c.language);
    LoadingTip::Reset();
    c.block();
    HotUpdateSettings settings;
    settings.files = &files_;
    settings.flushBeforeInstall = false;
    FileVersionList list("", false, false, context(settings));
    ASSERT_TRUE(run(list.Prepare()));
    view.alerts.clear();
    view.holdAlerts = true;
    const auto download = host->StartCoroutine(list.Download(nullptr, nullptr, 5, [&list](StagedUpdate& staged) {
      return GameVersion::StageVersionInfo(staged, list.RemoteVersionListContent);
    }));

    // Half a minute with the alert up: one alert, and nothing fetched again.
    run(Wait(30));
    EXPECT_FALSE(download.isDone());
    EXPECT_EQ(view.alerts, std::vector<std::string>{c.alert});
    for (const auto& [name, text] : kNewFiles) {
      const bool blocked = std::find(c.blockedFiles.begin(), c.blockedFiles.end(), name) != c.blockedFiles.end();
      EXPECT_LE(requests(name), blocked ? 0u : 1u) << name;
    }
    EXPECT_EQ(readDoc("version.txt"), kInstalled);

    // The cause gone, retry: the update completes, every file fetched once in all.
    c.lift();
    view.holdAlerts = false;
    run(Wait(10));
    EXPECT_TRUE(download.isDone());
    EXPECT_TRUE(list.Downloaded());
    EXPECT_EQ(view.alerts.size(), 1u);
    for (const auto& [name, text] : kNewFiles) {
      EXPECT_EQ(readDoc("Bundles/Android/" + name), text) << name;
      EXPECT_EQ(requests(name), 1u) << name;
    }
    EXPECT_EQ(readDoc("version.txt"), kTarget);
    server->ClearFaults();
  }

  void linkGroupOutside() {
    fs::remove_all(root_ / "data/Bundles/Android/group");
    fs::create_directories(root_ / "outside");
    fs::create_symlink(root_ / "outside", root_ / "data/Bundles/Android/group");
  }

  const Files kNewFiles = {{"added", "added file"},
                           {"group/a", "new a"},
                           {"group/b", "new b"},
                           {"sound", "new sound"},
                           {"ui/main", "new main"}};
  const std::vector<std::string> kGroup = {"group/a", "group/b"};
  BlockingFiles files_;
  std::map<std::string, std::size_t> servedBefore_;
};

TEST_F(BlockedWritesTest, AWriteThatCannotSucceedStopsTheUpdateUntilThePlayerRetries) {
  const std::vector<Case> cases = {
      {"too little space before the first byte", "en", [this] { files_.freeBytes = 4096; },
       [this] { files_.freeBytes.reset(); },
       "The update needs 0.3 MB of free storage space, and 0.0 MB is free. Please free up some space and try again.",
       {"added", "group/a", "group/b", "sound", "ui/main"}},
      {"full disk", "en", [this] { files_.writeError = ENOSPC; }, [this] { files_.writeError = 0; },
       "There is not enough storage space for the update. Please free up some space and try again.", kGroup},
      {"spent quota", "cn", [this] { files_.writeError = EDQUOT; }, [this] { files_.writeError = 0; },
       "存储空间不足，无法完成更新。请清理部分空间后重试。", kGroup},
      {"read-only storage", "fr", [this] { files_.openError = EROFS; },
       [this] { files_.openError = 0; },
       "La mise à jour ne peut pas être enregistrée, car le jeu n'a pas le droit d'écrire dans son stockage. "
       "Vérifiez les autorisations de stockage, puis réessayez.",
       kGroup},
      {"permission revoked", "gr", [this] { files_.openError = EACCES; },
       [this] { files_.openError = 0; },
       "Das Update kann nicht gespeichert werden, weil das Spiel nicht in seinen Speicher schreiben darf. Bitte "
       "prüfe die Speicherberechtigungen und versuche es erneut.",
       kGroup},
      {"link on the way", "en", [this] { linkGroupOutside(); },
       [this] { fs::remove(root_ / "data/Bundles/Android/group"); },
       "A file in the game's storage is in the way of the update. Please repair or reinstall the game and try again.",
       kGroup},
      {"link at the version record", "en",
       [this] {
         fs::remove(root_ / "data/version.txt");
         std::ofstream(root_ / "outside-version", std::ios::binary) << kInstalled;
         fs::create_symlink(root_ / "outside-version", root_ / "data/version.txt");
       },
       [this] { fs::remove(root_ / "data/version.txt"); },
       "A file in the game's storage is in the way of the update. Please repair or reinstall the game and try again.",
       {}},
  };
  for (const Case& c : cases) expectStoppedThenCompleted(c);
  EXPECT_EQ(readDoc("../outside-version"), kInstalled);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}

// A folder the player's account may not write; the owner of the process could write it anyway.
TEST_F(BlockedWritesTest, AReadOnlyBundleFolderStopsTheUpdateUntilItCanBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "the folder's permissions do not bind the super-user";
  const auto readOnly = [this] {
    fs::permissions(root_ / "data/Bundles/Android/group", fs::perms::owner_read | fs::perms::owner_exec);
  };
  const auto writable = [this] { fs::permissions(root_ / "data/Bundles/Android/group", fs::perms::owner_all); };
  expectStoppedThenCompleted({"read-only folder", "en", readOnly, writable,
                              "The update cannot be saved because the game may not write to its storage. Please "
                              "check the storage permissions and try again.",
                              kGroup});
}

// A real small disk: the document folder on a file system of 2 MiB in a mount namespace of a child
// process's own. The update that does not fit asks for space, with both sizes, before it fetches
// anything; once space is freed, the retry fetches each body once.
TEST_F(BlockedWritesTest, ASmallFileSystemStopsTheUpdateUntilSpaceIsFreed) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot run a child that starts threads after a fork";
#endif
  constexpr int kCannotMount = 77;
  const std::string big(1280 * 1024, 'b');
  publish(kTarget, {{"big", big}, {"small", "small file"}});
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
  const auto servedNow = [&](const std::string& name, const std::string& text) {
    return server->requestCount("/1.3/Bundles/Android/" + name + "." + md5(text));
  };
  const std::size_t bigBefore = servedNow("big", big);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string data = (root_ / "data").string();
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=2m") != 0) {
      ::_exit(kCannotMount);
    }
    writeDoc("version.txt", kInstalled);
    writeDoc("filler", std::string(1024 * 1024, 'f'));
    FileVersionList list("", false, false, context());
    if (!run(list.Prepare())) ::_exit(1);
    view.holdAlerts = true;
    const auto download = host->StartCoroutine(list.Download(nullptr, nullptr, 5, [&list](StagedUpdate& staged) {
      return GameVersion::StageVersionInfo(staged, list.RemoteVersionListContent);
    }));
    run(Wait(30));
    if (download.isDone() || view.alerts.size() != 1 ||
        !view.alerts[0].starts_with("The update needs 1.5 MB of free storage space, and 1.0 MB is free.")) {
      ::_exit(2);
    }
    fs::remove(root_ / "data" / "filler");
    view.holdAlerts = false;
    run(Wait(10));
    ::_exit(list.Downloaded() && readDoc("Bundles/Android/big") == big && readDoc("version.txt") == kTarget ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no permission to mount a file system";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(servedNow("big", big) - bigBefore, 1u);
}

}  // namespace
}  // namespace ashen
