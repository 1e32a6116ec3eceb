// Command-line options of the desktop player.
#pragma once

#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace ashen::host {

struct PlayerOptions {
  std::filesystem::path inAppPath;
  std::filesystem::path documentsPath;
  std::string platform = "Android";
  // Frames back to back, each one nominal frame long, instead of real time at the frame cap.
  bool fast = false;
  // Quit through the client's quit path after this much engine time.
  std::optional<double> quitAfterSeconds;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool logFile = false;
  // Certificate authorities (PEM) trusted for HTTPS besides the system store; empty for none.
  std::filesystem::path caFile;
  // A desktop window of this size instead of running headless; its size is the screen size.
  struct WindowSize {
    int width;
    int height;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
  };
  std::optional<WindowSize> window;
  // Timed touches to play on the engine clock; empty for none.
  std::filesystem::path touchScript;
  // The button that answers every alert in runs nobody watches: "retry" or "left", "right", or 1-9.
  std::optional<std::size_t> answer;
  // The desktop host's script (native answers, typed returns); empty: every init succeeds.
  std::filesystem::path hostScript;
  // Where the main camera's view is written as PNG files; empty for no captures.
  std::filesystem::path captureFolder;
  // Capture every this many frames; 0 captures once, at quit.
  int captureEveryFrames = 0;
  // Where the audio mix is written as a WAV file; empty: to the sound device.
  std::filesystem::path audioCaptureFile;
};

// The options, or the text to print (help or an error) and the exit status.
struct ParseFailure {
  std::string message;
  int status;
};

std::variant<PlayerOptions, ParseFailure> ParsePlayerOptions(int argc, const char* const* argv);

}  // namespace ashen::host
