#include "host/player_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/run_outcome.h"

namespace ashen::host {
namespace {

std::variant<PlayerOptions, ParseFailure> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ashen-client");
  return ParsePlayerOptions(static_cast<int>(args.size()), args.data());
}

TEST(PlayerOptions, ReadsEveryOption) {
  const auto parsed = parse({"--in-app", "pkg.apk", "--documents", "docs", "--fast", "--quit-after", "2.5", "--screen",
                             "720x1280", "--platform", "Windows", "--log-file", "--answer", "right", "--ca-file",
                             "certs/ca.pem", "--touch-script", "taps.txt", "--window", "320x480", "--audio-capture",
                             "mix.wav"});
  ASSERT_TRUE(std::holds_alternative<PlayerOptions>(parsed));
  const auto& options = std::get<PlayerOptions>(parsed);
  EXPECT_EQ(options.inAppPath, "pkg.apk");
  EXPECT_EQ(options.documentsPath, "docs");
  EXPECT_TRUE(options.fast);
  EXPECT_EQ(options.quitAfterSeconds, 2.5);
  EXPECT_EQ(options.screenWidth, 720);
  EXPECT_EQ(options.screenHeight, 1280);
  EXPECT_EQ(options.platform, "Windows");
  EXPECT_TRUE(options.logFile);
  EXPECT_EQ(options.answer, 1u);
  EXPECT_EQ(options.caFile, "certs/ca.pem");
  EXPECT_EQ(options.touchScript, "taps.txt");
  EXPECT_EQ(options.window, (PlayerOptions::WindowSize{320, 480}));
  EXPECT_EQ(options.audioCaptureFile, "mix.wav");
}

TEST(PlayerOptions, TheWindowIsOffByDefaultAndItsSizeIsOptional) {
  using Size = std::optional<PlayerOptions::WindowSize>;
  const std::vector<std::pair<std::vector<const char*>, Size>> cases = {
      {{}, std::nullopt},
      {{"--window"}, PlayerOptions::WindowSize{540, 960}},
      {{"--window", "--fast"}, PlayerOptions::WindowSize{540, 960}},
      {{"--window", "800x600", "--fast"}, PlayerOptions::WindowSize{800, 600}},
  };
  for (const auto& [extra, window] : cases) {
    std::vector<const char*> args{"--in-app", "a", "--documents", "d"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<PlayerOptions>(parsed)) << extra.size();
    EXPECT_EQ(std::get<PlayerOptions>(parsed).window, window) << extra.size();
  }
}

TEST(PlayerOptions, RefusesBadInputWithStatusTwo) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"--in-app", "a"},
      {"--in-app", "a", "--documents"},
      {"--in-app", "a", "--documents", "d", "--quit-after", "soon"},
      {"--in-app", "a", "--documents", "d", "--screen", "720"},
      {"--in-app", "a", "--documents", "d", "--platform", "Amiga"},
      {"--in-app", "a", "--documents", "d", "--frobnicate"},
      {"--in-app", "a", "--documents", "d", "--answer", "maybe"},
      {"--in-app", "a", "--documents", "d", "--ca-file"},
      {"--in-app", "a", "--documents", "d", "--window", "big"},
      {"--in-app", "a", "--documents", "d", "--window", "0x10"},
      {"--in-app", "a", "--documents", "d", "--touch-script"},
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(parsed)) << args.size();
    EXPECT_EQ(std::get<ParseFailure>(parsed).status, 2);
  }
  EXPECT_EQ(std::get<ParseFailure>(parse({"--help"})).status, 0);
}

TEST(PlayerOptions, CapturesAtQuitUnlessGivenAFrameInterval) {
  const auto atQuit = std::get<PlayerOptions>(parse({"--in-app", "a", "--documents", "d", "--capture", "shots"}));
  EXPECT_EQ(atQuit.captureFolder, "shots");
  EXPECT_EQ(atQuit.captureEveryFrames, 0);
  const auto every = std::get<PlayerOptions>(
      parse({"--in-app", "a", "--documents", "d", "--capture", "shots", "--capture-every", "30"}));
  EXPECT_EQ(every.captureEveryFrames, 30);
  const std::vector<std::vector<const char*>> bad = {
      {"--in-app", "a", "--documents", "d", "--capture-every", "30"},
      {"--in-app", "a", "--documents", "d", "--capture", "s", "--capture-every", "0"},
      {"--in-app", "a", "--documents", "d", "--capture", "s", "--capture-every", "3x"},
      {"--in-app", "a", "--documents", "d", "--capture"},
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(parsed)) << args.back();
    EXPECT_EQ(std::get<ParseFailure>(parsed).status, 2);
  }
}


// Every option a text names by the pattern's first group.
std::set<std::string> NamedOptions(const std::string& text, const std::regex& pattern) {
  std::set<std::string> options;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator(); ++match) {
    options.insert((*match)[1]);
  }
  return options;
}

std::string ReadmeSection(const std::string& heading) {
  const char* root = std::getenv("ASHEN_SOURCE_DIR");
  if (root == nullptr) return {};
  std::ifstream file(std::string(root) + "/README.md");
  std::stringstream whole;
  whole << file.rdbuf();
  const std::string text = whole.str();
  const auto start = text.find(heading);
  if (start == std::string::npos) return {};
  const auto end = text.find("\n#", start + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The README's list of options and --help name the same ones; --version answers with status 0.
TEST(PlayerOptions, TheReadmeListsTheOptionsThatHelpPrints) {
  const auto help = parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<ParseFailure>(help));
  EXPECT_EQ(std::get<ParseFailure>(help).status, 0);
  const std::string readme = ReadmeSection("## Running the player on your own content");
  ASSERT_FALSE(readme.empty()) << "ASHEN_SOURCE_DIR is set when the tests run through ctest";

  // The usage lists one option a line; the README names each in code, "`--name".
  const auto inHelp = NamedOptions(std::get<ParseFailure>(help).message, std::regex("\n  (--[a-z-]+)"));
  const auto inReadme = NamedOptions(readme, std::regex("`(--[a-z-]+)"));
  EXPECT_EQ(inReadme, inHelp);

  const auto version = parse({"--version"});
  ASSERT_TRUE(std::holds_alternative<ParseFailure>(version));
  EXPECT_EQ(std::get<ParseFailure>(version).status, 0);
  EXPECT_EQ(std::get<ParseFailure>(version).message.rfind("ashen-client ", 0), 0u);
}

// --help and the README's table name the same exit statuses: every one the player gives.
TEST(PlayerOptions, HelpAndTheReadmeListEveryExitStatus) {
  const std::string help = std::get<ParseFailure>(parse({"--help"})).message;
  const auto exitParagraph = help.substr(help.find("Exit status:"));
  const auto inHelp = NamedOptions(exitParagraph.substr(0, exitParagraph.find("\nExample")), std::regex("[:;] (\\d) "));
  const auto inReadme = NamedOptions(ReadmeSection("### Exit statuses"), std::regex("\n\\| (\\d) \\|"));
  std::set<std::string> given;
  for (const ExitStatus status : {ExitStatus::Success, ExitStatus::BadOptions, ExitStatus::QuitByUser,
                                  ExitStatus::UpdateFailed, ExitStatus::ContentError}) {
    given.insert(std::to_string(static_cast<int>(status)));
    EXPECT_NE(ExitStatusMeaning(static_cast<int>(status)), "unknown");
  }
  EXPECT_EQ(inHelp, given);
  EXPECT_EQ(inReadme, given);
}

}  // namespace
}  // namespace ashen::host
