// Process-wide facts of the running player: its folders, build platform and flags, the target
// frame rate and screen settings, and the process-exit hook. Set by the host at start-up.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ashen::engine {

class Application {
 public:
  // The writable document folder (downloads, player data, logs).
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);

  // The in-app location: an application package (zip with "assets/") or a plain folder.
  static const std::filesystem::path& streamingAssetsPath();
  static void SetStreamingAssetsPath(std::filesystem::path path);

  // The build platform the content was made for: "Android" (default), "Windows" or "MacOS".
  static const std::string& platformName();
  static void SetPlatformName(std::string name);

  // A PEM file of certificate authorities the web client trusts besides the system store.
  static const std::filesystem::path& extraCaFile();
  static void SetExtraCaFile(std::filesystem::path path);

  // Where the audio mix is written as a WAV file, rendered on the engine clock; empty: the
  // mix goes to the sound device in real time.
  static const std::filesystem::path& audioCaptureFile();
  static void SetAudioCaptureFile(std::filesystem::path path);

  static bool isDebugBuild();
  static void SetDebugBuild(bool debug);

  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  static bool neverSleep();
  static void SetNeverSleep(bool neverSleep);

  // Ends the process through the host's exit hook (the player installs one that shuts down
  // cleanly; tests install one that records the call).
  static void Quit(int status);
  static void SetQuitHook(std::function<void(int)> hook);
};

}  // namespace ashen::engine
