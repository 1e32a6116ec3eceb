#include "tools/demo/demo_options.h"

#include <charconv>
#include <span>
#include <string_view>

namespace ashen::demo {
namespace {

constexpr const char* kUsage =
    "Usage: ashen-demo [--fast] [--keep] [--window] [--client PATH] [--content DIR] [--update DIR]\n"
    "                  [--schema FILE] [--gate URL] [--hotupdate URL] [--game-server HOST:PORT]\n"
    "                  [--timeout SECS] [--capture DIR] [--capture-every FRAMES]\n"
    "Runs the whole launch of the player on the demo content against local servers and\n"
    "prints what happened. --gate, --hotupdate and --game-server point the player at one's\n"
    "own servers instead; --content and --update replace the two content versions.\n"
    "--capture names the folder of the pictures the player takes of the game's view, every\n"
    "--capture-every frames (10; 0 takes none);\n"
    "--window has the player draw it in a desktop window too.\n"
    "Exit status: 0 when every expected step happened; else the player's own status when it\n"
    "says what went wrong (3 quit before the game, 4 update failed, 5 content error), else 1.\n";

std::optional<int> ParseFrames(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

ParseFailure Failure(std::string_view text) { return {std::string(text).append("\n").append(kUsage), 2}; }

}  // namespace

std::variant<DemoOptions, ParseFailure> ParseDemoOptions(int argc, const char* const* argv) {
  DemoOptions options;
  const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") return ParseFailure{kUsage, 0};
    if (argument == "--fast") {
      options.fast = true;
      continue;
    }
    if (argument == "--keep") {
      options.keep = true;
      continue;
    }
    if (argument == "--window") {
      options.window = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return Failure(std::string("missing value for ").append(argument));
    const std::string value = arguments[++i];
    if (argument == "--client")
      options.client = value;
    else if (argument == "--content")
      options.contentSource = value;
    else if (argument == "--update")
      options.updateSource = value;
    else if (argument == "--schema")
      options.protocolSchema = value;
    else if (argument == "--gate")
      options.gateUrl = value;
    else if (argument == "--hotupdate")
      options.hotupdateUrl = value;
    else if (argument == "--game-server")
      options.gameServer = value;
    else if (argument == "--capture")
      options.captureFolder = value;
    else if (argument == "--capture-every") {
      const auto frames = ParseFrames(value);
      if (!frames) return Failure(std::string("not a number of frames: ").append(value));
      options.captureEveryFrames = *frames;
    }
    else if (argument == "--timeout") {
      const auto seconds = ParseSeconds(value);
      if (!seconds) return Failure(std::string("not a positive number of seconds: ").append(value));
      options.timeoutSeconds = *seconds;
    } else {
      return Failure(std::string("unknown option ").append(argument));
    }
  }
  return options;
}

}  // namespace ashen::demo
