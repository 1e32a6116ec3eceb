// What the audio managers stand on besides the engine: the start-up settings from the bundles,
// the bank folders of Android content, and the pool's argument errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "audio/audio_init_settings.h"
#include "audio/audio_pool.h"
#include "audio/audio_state.h"
#include "audio/tests/wwise_mgr_fixture.h"
#include "audio/wwise_mgr.h"
#include "platform/engine/engine.h"

namespace ashen::testing {
namespace {

TEST(AudioInitSettings, TheCommonResourceAndOnAndroidItsOwnOverIt) {
  const std::string common = R"({"init_bank": "Start", "language": "French"})";
  const std::string android = R"({"language": "Thai", "random_seed": 7})";
  struct Case {
    const char* what;
    std::string platform;
    std::map<std::string_view, std::string> resources;
    AudioInitSettings expected;
    std::size_t errors;
  };
  // On Android the two resources merge key by key: Start comes from the common one, Thai replaces
  // French, and 7 comes from the Android one alone. On Windows the Android resource is ignored
  // even when present, and the seed stays at its default of 1. Any missing or unreadable resource
  // that the platform needs gives the default settings and one error, even if the common one was
  // readable.
  const Case cases[] = {
      {"desktop", "Windows", {{kAudioSettingsPath, common}, {kAndroidAudioSettingsPath, android}}, {"Start", "French", 1}, 0},
      {"android", "Android", {{kAudioSettingsPath, common}, {kAndroidAudioSettingsPath, android}}, {"Start", "Thai", 7}, 0},
      {"no common resource", "Windows", {{kAndroidAudioSettingsPath, android}}, {}, 1},
      {"android without its own", "Android", {{kAudioSettingsPath, common}}, {}, 1},
      {"not JSON", "Windows", {{kAudioSettingsPath, "{init_bank"}}, {}, 1},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the error counts apart.
    LogCapture log;
    const auto source = [&](std::string_view path) -> std::optional<std::string> {
      const auto found = c.resources.find(path);
      if (found == c.resources.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(LoadAudioInitSettings(c.platform, source), c.expected) << c.what;
    EXPECT_EQ(log.errors().size(), c.errors) << c.what;
  }
}

TEST(AudioPool, MakesWhenNoneIsIdleAndDestroysBeyondTheMaximum) {
  int made = 0;
  std::vector<int> destroyed;
  // The generator numbers its objects 1, 2, 3, so a destroyed or reused object can be recognised
  // by value.
  AudioPool<int> pool([&] { return ++made; }, [&](int object) { destroyed.push_back(object); }, 1);
  const int first = pool.GetObject();
  const int second = pool.GetObject();
  const int third = pool.GetObject();
  pool.PutObject(first);
  pool.PutObject(second);  // one idle: not more than the maximum yet
  // PutObject compares the idle count before adding. With a maximum of 1, puts that find 0 or 1
  // idle are kept, and the third finds 2 and is destroyed.
  pool.PutObject(third);
  EXPECT_EQ(made, 3);
  EXPECT_THAT(destroyed, ::testing::ElementsAre(3));
  // Objects come back oldest first, and the generator is not called while one is idle, so made
  // stays at 3.
  EXPECT_EQ(pool.GetObject(), first);
  EXPECT_EQ(made, 3);

  struct Case {
    std::function<int()> generator;
    std::function<void(int)> destroy;
    const char* named;
  };
  // The constructor checks the generator first, so with both actions missing it is the generator
  // that gets named.
  const Case cases[] = {
      {{}, [](int) {}, "objectGenerator"},
      {[] { return 0; }, {}, "objectDestroy"},
      {{}, {}, "objectGenerator"},
  };
  for (const Case& c : cases) {
    try {
      AudioPool<int> refused(c.generator, c.destroy, 4);
      // Reaching the next line means that the constructor did not throw, which is itself a
      // failure.
      ADD_FAILURE() << "accepted without " << c.named;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.named);
    }
  }
}

// Built on ContentTest rather than WwiseMgrTest, whose SetUp would already have started the
// manager on Windows content. The audio state is declared after the engine, so it is destroyed
// first.
class AndroidBankPathsTest : public ContentTest {
 protected:
  engine::Engine engine_;
  RunStateOwner<AudioState> audio_;
};

// Android content is read from the package, so banks come from the document folder: the two
// folders are made when missing, and the initialisation bank is found in the first.
TEST_F(AndroidBankPathsTest, TheDocumentBankFoldersAreMadeAndSearched) {
  // The package holds only a version file, so a bank that loads can't have come from it.
  UsePackage({{"version.txt", "1.0.0"}});
  engine::Application::SetAudioCaptureFile(root_ / "mix.wav");
  // The banks go into one folder only. The other one, checked below, is not written by the test,
  // so its existence shows that InitWwise made it.
  for (const auto& [name, bytes] : BankFiles("Bundles/Android/dynamicres/soundbanks")) writeDoc(name, bytes);
  WwiseMgr& mgr = WwiseMgr::GetInst();
  mgr.InitWwise();
  EXPECT_TRUE(std::filesystem::is_directory(docPath("Bundles/Android/SoundBanks/Android")));
  EXPECT_TRUE(mgr.engine().bankLoaded("Init"));
  EXPECT_NE(mgr.PlaySound("Play_Click"), 0u);
  // ContentTest knows nothing of the audio manager, so the test disposes it itself. The capture
  // path is set through a static call and is cleared so that it does not carry over into later
  // tests.
  mgr.DisposeWwise();
  engine::Application::SetAudioCaptureFile({});
}

}  // namespace
}  // namespace ashen::testing
