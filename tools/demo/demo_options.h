// Command-line options of the demo driver.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace ashen::demo {

struct DemoOptions {
  // Frames back to back instead of real time.
  bool fast = false;
  // Keep the work folder (package, document folder, logs) after the run.
  bool keep = false;
  // The player draws in a desktop window as well.
  bool window = false;
  std::filesystem::path client;
  // The older content, packed into the in-app package.
  std::filesystem::path contentSource;
  // The files the newer content changes, served by the file server.
  std::filesystem::path updateSource;
  // The protocol schema as a descriptor set, carried by both contents.
  std::filesystem::path protocolSchema;
  // One's own servers instead of the local ones the driver starts.
  std::optional<std::string> gateUrl;
  std::optional<std::string> hotupdateUrl;
  std::optional<std::string> gameServer;  // host:port
  // Where the player writes the main camera's view (the game's world map) every few frames; by
  // default a folder beside the player.
  std::filesystem::path captureFolder;
  // Every how many frames the player takes that picture; 0 takes none (a picture costs seconds
  // in a sanitizer build). The game's own quit path takes its scene down before the player
  // stops, so the map is caught every few frames instead of at quit, and the newest picture is
  // the last look at it.
  int captureEveryFrames = 10;
  // Wall-clock seconds after which the driver stops waiting for the player.
  double timeoutSeconds = 60;
};

struct ParseFailure {
  std::string message;
  int status;
};

std::variant<DemoOptions, ParseFailure> ParseDemoOptions(int argc, const char* const* argv);

}  // namespace ashen::demo
