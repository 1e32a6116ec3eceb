// Content for hot-update tests, built at test time with the content tool: an installed package,
// versions published on a local file server, an engine driven frame by frame with an explicit
// frame time, and a loading screen that records what it is shown.
#pragma once

#include <chrono>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/client_state.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/hot_update_view.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/web/web_client.h"
#include "resource/util.h"
#include "tests/support/content_fixture.h"
#include "tools/content/content_builder.h"
#include "tools/servers/file_server.h"

namespace ashen::testing {

class RecordingView final : public HotUpdateView {
 public:
  void SetLoadingTip(std::string_view tipId) override { tips.emplace_back(tipId); }
  void SetFileCheckPercent(std::int32_t examined, std::int32_t) override {
    checkFrames.push_back(engine::Engine::Current().time().frameCount());
    lastExamined = examined;
  }
  void SetTransferPercent(std::int32_t moved, std::int32_t total) override { transfers.emplace_back(moved, total); }
  void Report(UserEventKey key) override { reports.push_back(key); }
  bool IsOpen() const override { return open; }
  // Pressed at once, unless the test holds the alerts up: then the routine waits for good.
  engine::Routine AlertRetry(std::string text) override {
    alerts.push_back(std::move(text));
    while (holdAlerts) co_await engine::NextFrame();
  }

  bool open = true;
  bool holdAlerts = false;
  std::vector<std::string> tips;
  std::vector<std::int64_t> checkFrames;
  std::int32_t lastExamined = -1;
  std::vector<std::pair<std::int32_t, std::int32_t>> transfers;
  std::vector<UserEventKey> reports;
  std::vector<std::string> alerts;
};

class HotUpdateTest : public ContentTest {
 protected:
  using Files = std::map<std::string, std::string>;

  struct Host final : engine::Component {};

  void SetUp() override {
    ContentTest::SetUp();
    std::filesystem::create_directories(root_ / "served");
    server.emplace(root_ / "served");
    server->Start();
    object = engine::GameObject::Create("Main");
    host = object->AddComponent<Host>();
  }

  void TearDown() override {
    object.reset();
    ContentTest::TearDown();
  }

  // A content version built from `files` (bundle-folder names to content).
  tools::ContentBuilder build(const std::string& version, const Files& files) {
    const auto source = root_ / ("source-" + version + "-" + std::to_string(++builds_));
    for (const auto& [name, text] : files) {
      std::filesystem::create_directories((source / name).parent_path());
      std::ofstream(source / name, std::ios::binary) << text;
    }
    std::filesystem::create_directories(source);
    std::string error;
    auto builder = tools::ContentBuilder::FromFolder(source, version, "Android", error);
    EXPECT_TRUE(builder) << error;
    return std::move(*builder);
  }

  void installPackage(const std::string& version, const Files& files, const tools::InAppOptions& options = {}) {
    ContentFiles inApp;
    for (const auto& [name, bytes] : build(version, files).InAppFiles(options)) {
      inApp[name] = std::string(codec::AsText(bytes));
    }
    UsePackage(inApp);
  }

  // With `signingKey`, the version list is signed by it.
  void publish(const std::string& version, const Files& files,
               const std::optional<codec::Ed25519Key>& signingKey = std::nullopt) {
    std::string error;
    tools::ContentBuilder builder = build(version, files);
    if (signingKey) builder.SignListWith(*signingKey);
    ASSERT_TRUE(builder.WriteFileServerLayout(root_ / "served", error)) << error;
    target = version;
  }

  std::string hostUrl() const { return server->url() + "/" + target.substr(0, target.find('.', target.find('.') + 1)); }

  HotUpdateContext context(HotUpdateSettings settings = {}) {
    return {[this] { return hostUrl(); },
            [this] { return hostUrl() + "/Bundles/Android/version_list." + target; }, &view, settings};
  }

  // Runs `routine` on the host until it ends or `seconds` of frames have passed; waits on the
  // web client between frames, so nothing sleeps.
  bool run(engine::Routine routine, double seconds = 30) {
    const auto handle = host->StartCoroutine(std::move(routine));
    for (double elapsed = 0; elapsed < seconds && !handle.isDone(); elapsed += kFrame) {
      engine.Step(kFrame);
      // While transfers are in flight the frame waits for one to finish, so a loaded machine
      // (sanitizers, parallel tests) gets the real time it needs within the simulated budget.
      if (!handle.isDone() && engine.web().inFlightCount() > 0) engine.web().WaitForCompletion(std::chrono::milliseconds(100));
    }
    return handle.isDone();
  }

  static std::string md5(const std::string& text);
  static constexpr double kFrame = 1.0 / 30;

  // The server outlives the engine, whose web client closes its connections first.
  ClientState client;  // each test starts on a fresh client's state
  std::optional<tools::FileServer> server;
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> object;
  Host* host = nullptr;
  RecordingView view;
  std::string target;

 private:
  int builds_ = 0;
};

inline std::string HotUpdateTest::md5(const std::string& text) { return Util::md5str(text); }

}  // namespace ashen::testing
