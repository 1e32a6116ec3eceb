#include "tools/demo/launch_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/run_outcome.h"
#include "tools/demo/demo_options.h"

namespace ashen::demo {
namespace {

// The output of a run in which every step came: the lines the judge looks for, in order.
LaunchEvidence CompleteRun() {
  LaunchEvidence evidence;
  for (const char* text : {"Player starting: in-app /tmp/a.apk",
                           "只有内部文件, UseDocFiles: false",
                           "GateUrl: http://127.0.0.1:1/auth/checkupdate",
                           "正常热更",
                           "download_files3",
                           "FinishHotUpdate1111111111111111111111111111111111111111111111111",
                           "[demo] Init runs the downloaded scripts on content 1.0.1766486400",
                           "[demo] Welcome back to Ashen Crowns. The text the hot update brought is shown.",
                           "[demo] protocol schema loaded",
                           "HUDLoading 被关闭了",
                           "[demo] connected to the game server",
                           "[demo] the game loop runs",
                           "[demo] logged in as player 4242: welcome, demo on content 1.0.1766486400",
                           "[demo] read 5 notices",
                           "[demo] asking for an in-place restart",
                           "进入重启环节",
                           "GateUrl: http://127.0.0.1:1/auth/checkupdate",
                           "不需要更新",
                           "[demo] Init runs the downloaded scripts on content 1.0.1766486400 after a restart",
                           "[demo] the game loop runs after the restart",
                           "[demo] quitting through FUIUtils.QuitGame",
                           "Main destroyed",
                           "Player stopped after 90 frames"}) {
    evidence.lines.push_back({std::chrono::milliseconds(evidence.lines.size()), text});
  }
  evidence.gateChecks = 2;
  evidence.filesDownloaded = 3;
  evidence.messagesReceived = 2;
  evidence.messagesSent = 6;
  evidence.exitStatus = 0;
  return evidence;
}

std::vector<std::string> Missing(const LaunchEvidence& evidence) {
  std::vector<std::string> names;
  for (const StepResult& result : LaunchSteps::Judge(evidence)) {
    if (result.outcome == StepOutcome::Missing) names.push_back(result.name);
  }
  return names;
}

TEST(LaunchStepsTest, ACompleteRunPassesAndEachKindOfGapFailsIt) {
  EXPECT_TRUE(Missing(CompleteRun()).empty());
  EXPECT_TRUE(LaunchSteps::AllHappened(LaunchSteps::Judge(CompleteRun())));

  struct Case {
    const char* what;
    void (*spoil)(LaunchEvidence&);
    const char* missingStep;
  };
  const Case cases[] = {
      {"the gate saw one check only", [](LaunchEvidence& e) { e.gateChecks = 1; },
       "the second update check: the gate answers NoUpdate"},
      {"an error was logged",
       [](LaunchEvidence& e) {
         e.lines.push_back({{}, "[21:00:00.0000][ERROR]Manifest is null"});
       },
       "the player logs no error (the packed bundle manifest opens)"},
      {"the player failed", [](LaunchEvidence& e) { e.exitStatus = 1; }, "the player exits with status 0"},
      {"no second entry",
       [](LaunchEvidence& e) {
         std::erase_if(e.lines, [](const TimedLine& l) { return l.text.ends_with("after a restart"); });
       },
       "the game is entered again in a fresh Lua world"},
  };
  for (const Case& c : cases) {
    LaunchEvidence evidence = CompleteRun();
    c.spoil(evidence);
    EXPECT_EQ(Missing(evidence), std::vector<std::string>{c.missingStep}) << c.what;
  }
}

TEST(LaunchStepsTest, TheDriverPassesOnThePlayersStatusWhenItSaysWhatWentWrong) {
  struct Case {
    int player;
    bool gateSawBoth;
    int driver;
  };
  const Case cases[] = {
      {0, true, 0},  // every step happened
      {0, false, 1},  // a step is missing, and the player's status says nothing about it
      {static_cast<int>(ExitStatus::QuitByUser), true, static_cast<int>(ExitStatus::QuitByUser)},
      {static_cast<int>(ExitStatus::UpdateFailed), true, static_cast<int>(ExitStatus::UpdateFailed)},
      {static_cast<int>(ExitStatus::ContentError), true, static_cast<int>(ExitStatus::ContentError)},
      {128 + 9, true, 1},  // killed
  };
  for (const Case& c : cases) {
    LaunchEvidence evidence = CompleteRun();
    evidence.exitStatus = c.player;
    if (!c.gateSawBoth) evidence.gateChecks = 1;
    EXPECT_EQ(LaunchSteps::DriverExitStatus(LaunchSteps::Judge(evidence), evidence), c.driver) << c.player;
  }
}

TEST(LaunchStepsTest, TheCountOfOnesOwnGateIsNotJudged) {
  LaunchEvidence evidence = CompleteRun();
  evidence.gateChecks.reset();
  evidence.filesDownloaded.reset();
  evidence.messagesReceived.reset();
  evidence.messagesSent.reset();
  const auto results = LaunchSteps::Judge(evidence);
  EXPECT_TRUE(LaunchSteps::AllHappened(results));
  EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                          [](const StepResult& result) { return result.outcome == StepOutcome::NotJudged; }));
}

// A launch with a hot update: the lines that end each phase, others between them, and the
// second check and entry after the restart, which the phases to the first entry leave out.
LaunchEvidence TimedHotUpdate() {
  LaunchEvidence evidence;
  const std::pair<int, const char*> lines[] = {
      {0, "Player starting: in-app /tmp/a.apk"},
      {100, "GateUrl: http://127.0.0.1:1/auth/checkupdate"},
      {130, R"({"UpdateType":"3","target":"1.0.1766486400"})"},
      {160, "正常热更"},
      {170, "Downloading the file list..."},
      {180, "download_files2"},
      {379, "更新完成：0ms"},
      {380, "FinishHotUpdate1111111111111111111111111111111111111111111111111"},
      {400, "[demo] Init runs the downloaded scripts on content 1.0.1766486400"},
      {900, "GateUrl: http://127.0.0.1:1/auth/checkupdate"},
      {950, "[demo] Init runs the downloaded scripts on content 1.0.1766486400 after a restart"},
  };
  for (const auto& [at, text] : lines) evidence.lines.push_back({std::chrono::milliseconds(at), text});
  return evidence;
}

TEST(LaunchStepsTest, TheTimeToEntryIsSplitAtTheLinesThatEndEachPhase) {
  using std::chrono::milliseconds;
  std::vector<std::pair<std::string, std::optional<milliseconds>>> phases;
  for (const EntryPhase& phase : LaunchSteps::EntryPhases(TimedHotUpdate())) {
    phases.emplace_back(phase.name, phase.duration);
  }
  EXPECT_EQ(phases, (decltype(phases){{"start-up", milliseconds(100)},
                                      {"update check", milliseconds(60)},
                                      {"version lists", milliseconds(20)},
                                      {"downloads", milliseconds(200)},
                                      {"reload", milliseconds(20)}}));

  struct Case {
    const char* what;
    void (*change)(LaunchEvidence&);
    const char* described;
  };
  const Case cases[] = {
      {"every line came", [](LaunchEvidence&) {},
       "start-up 25% (100 ms), update check 15% (60 ms), version lists 5% (20 ms), downloads 50% (200 ms), "
       "reload 5% (20 ms)"},
      {"the content was current",
       [](LaunchEvidence& e) {
         std::erase_if(e.lines, [](const TimedLine& l) {
           return l.text == "正常热更" || l.text.starts_with("download_files") ||
                  l.text.starts_with("FinishHotUpdate");
         });
       },
       "start-up 100 ms, update check (no line), version lists (no line), downloads (no line), reload (no line)"},
      {"the game was not entered",
       [](LaunchEvidence& e) {
         std::erase_if(e.lines, [](const TimedLine& l) { return l.text.starts_with("[demo]"); });
       },
       "start-up 100 ms, update check 60 ms, version lists 20 ms, downloads 200 ms, reload (no line)"},
  };
  for (const Case& c : cases) {
    LaunchEvidence evidence = TimedHotUpdate();
    c.change(evidence);
    EXPECT_EQ(LaunchSteps::DescribeEntryPhases(evidence), c.described) << c.what;
  }
}

TEST(DemoOptionsTest, OptionsAndTheirErrors) {
  const char* const good[] = {"ashen-demo", "--fast", "--keep", "--gate", "http://127.0.0.1:9", "--timeout", "7.5"};
  const auto parsed = ParseDemoOptions(7, good);
  ASSERT_TRUE(std::holds_alternative<DemoOptions>(parsed));
  const auto& options = std::get<DemoOptions>(parsed);
  EXPECT_TRUE(options.fast && options.keep);
  EXPECT_EQ(options.gateUrl, "http://127.0.0.1:9");
  EXPECT_FALSE(options.hotupdateUrl.has_value());
  EXPECT_DOUBLE_EQ(options.timeoutSeconds, 7.5);

  const std::vector<std::vector<const char*>> bad = {{"ashen-demo", "--timeout", "-1"},
                                                     {"ashen-demo", "--timeout", "soon"},
                                                     {"ashen-demo", "--gate"},
                                                     {"ashen-demo", "--what"}};
  for (const auto& arguments : bad) {
    const auto failed = ParseDemoOptions(static_cast<int>(arguments.size()), arguments.data());
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(failed)) << arguments.back();
    EXPECT_EQ(std::get<ParseFailure>(failed).status, 2);
  }
}

}  // namespace
}  // namespace ashen::demo
