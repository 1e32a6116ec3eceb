#include "host/player_options.h"

#include "base/run_outcome.h"
#include "host/terminal/alert_answer.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace ashen::host {
namespace {

constexpr const char* kUsage =
    "usage: ashen-client --in-app PATH --documents PATH [options]\n"
    "  --in-app PATH       the in-app content: an application package (zip with assets/) or a folder\n"
    "  --documents PATH    the writable document folder (downloads, player data, logs)\n"
    "  --platform NAME     the build platform of the content: Android (default), Windows or MacOS\n"
    "  --fast              run frames back to back instead of in real time\n"
    "  --quit-after SECS   quit through the client's quit path after SECS seconds of game time\n"
    "  --screen WxH        the screen size in pixels (default 1080x1920)\n"
    "  --log-file          also append the log to the daily file under the document folder\n"
    "  --ca-file PATH      also trust the certificate authorities in this PEM file for HTTPS\n"
    "  --answer BUTTON     answer every alert with retry|left|right or a button number\n"
    "  --window [WxH]      open a desktop window (default 540x960) whose size is the screen size\n"
    "  --touch-script FILE play the timed touches in FILE (see the README)\n"
    "  --host-script FILE  the desktop host's answers to native calls (README: Desktop host script)\n"
    "  --capture DIR       write the main camera's view as PNG files into DIR (at quit by default)\n"
    "  --capture-every N   with --capture: every N frames instead\n"
    "  --audio-capture FILE write the audio mix to the WAV file FILE, on the game clock, instead of the\n"
    "                      sound device\n"
    "  --version           print the player's version and the content versions it reads\n"
    "  --help              print this text\n"
    "\n"
    "The log goes to the terminal; with --log-file also to logs/game_Y_M_D.log in the document folder.\n"
    "The servers come from the content's config.json, under its stage: \"Gate\", \"Hotupdate\",\n"
    "\"GameServer\" and the backups; point the player at your own servers by writing their addresses there.\n"
    "Exit status: 0 the game was entered and the client quit; 2 bad options or a host script that does not\n"
    "parse; 3 quit before the game was entered, nothing having failed; 4 the update check or the hot update\n"
    "failed and the game was not entered since; 5 content error: the Lua entry \"Init\" is missing or raised.\n"
    "Example: ashen-client --in-app build/release/demo-content --documents /tmp/docs --window\n";

constexpr const char* kVersion =
    "ashen-client " ASHEN_PLAYER_VERSION "\n"
    "Content versions: three numbers, main.sub.build (\"1.0.1766400000\": the build is a Unix time),\n"
    "ordered by their numbers; the current one is the document folder's \"version.txt\" when there is\n"
    "one, else the in-app copy.\n";

// A phone's portrait screen at half size fits a desktop display.
constexpr PlayerOptions::WindowSize kDefaultWindow{540, 960};

bool parseDouble(std::string_view text, double& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

bool parseScreen(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto [p1, e1] = std::from_chars(text.data(), text.data() + x, width);
  const auto [p2, e2] = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
  return e1 == std::errc() && e2 == std::errc() && p1 == text.data() + x && p2 == text.data() + text.size() &&
         width > 0 && height > 0;
}

ParseFailure failure(const std::string& what) {
  return {what + "\n" + kUsage, static_cast<int>(ExitStatus::BadOptions)};
}

}  // namespace

std::variant<PlayerOptions, ParseFailure> ParsePlayerOptions(int argc, const char* const* argv) {
  PlayerOptions options;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") return ParseFailure{kUsage, 0};
    if (arg == "--version") return ParseFailure{kVersion, 0};
    if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--log-file") {
      options.logFile = true;
    } else if (arg == "--window") {
      options.window = kDefaultWindow;
      // The size is optional: a following word that is no option must be one.
      if (hasValue && !args[i + 1].starts_with("-") &&
          !parseScreen(args[++i], options.window->width, options.window->height)) {
        return failure("--window takes WxH");
      }
    } else if (!hasValue) {
      return failure("missing value for " + std::string(arg));
    } else if (arg == "--in-app") {
      options.inAppPath = args[++i];
    } else if (arg == "--documents") {
      options.documentsPath = args[++i];
    } else if (arg == "--touch-script") {
      options.touchScript = args[++i];
    } else if (arg == "--host-script") {
      options.hostScript = args[++i];
    } else if (arg == "--ca-file") {
      options.caFile = args[++i];
    } else if (arg == "--platform") {
      options.platform = args[++i];
      if (options.platform != "Android" && options.platform != "Windows" && options.platform != "MacOS")
        return failure("unknown platform " + options.platform);
    } else if (arg == "--quit-after") {
      double seconds = 0;
      if (!parseDouble(args[++i], seconds)) return failure("--quit-after takes a number of seconds");
      options.quitAfterSeconds = seconds;
    } else if (arg == "--answer") {
      options.answer = ParseAlertAnswer(args[++i]);
      if (!options.answer) return failure("--answer takes retry, left, right or a button number");
    } else if (arg == "--capture") {
      options.captureFolder = args[++i];
    } else if (arg == "--audio-capture") {
      options.audioCaptureFile = args[++i];
    } else if (arg == "--capture-every") {
      const std::string_view text = args[++i];
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.captureEveryFrames);
      if (ec != std::errc() || end != text.data() + text.size() || options.captureEveryFrames < 1)
        return failure("--capture-every takes a number of frames");
    } else if (arg == "--screen") {
      if (!parseScreen(args[++i], options.screenWidth, options.screenHeight)) return failure("--screen takes WxH");
    } else {
      return failure("unknown option " + std::string(arg));
    }
  }
  if (options.inAppPath.empty() || options.documentsPath.empty()) return failure("--in-app and --documents are required");
  if (options.captureEveryFrames > 0 && options.captureFolder.empty()) return failure("--capture-every needs --capture");
  return options;
}

}  // namespace ashen::host
