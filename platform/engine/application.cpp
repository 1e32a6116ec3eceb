// Application state. Main-thread data, except the folders, which are set before any thread starts.
#include "platform/engine/application.h"

#include <cstdlib>
#include <utility>

namespace ashen::engine {
namespace {

struct State {
  // Evaluated when state() is first called, so this default is computed even if the host sets
  // another folder straight after.
  std::filesystem::path persistentDataPath = std::filesystem::temp_directory_path() / "ashen-crowns";
  std::filesystem::path streamingAssetsPath;
  std::string platformName = "Android";
  std::filesystem::path extraCaFile;
  std::filesystem::path audioCaptureFile;
#ifdef NDEBUG
  // NDEBUG picks only the starting value; SetDebugBuild can change it at run time.
  bool debugBuild = false;
#else
  bool debugBuild = true;
#endif
  int targetFrameRate = -1;
  bool neverSleep = false;
  // Quit works before a host installs its hook. std::exit destroys static objects but does not
  // unwind the stack, so locals of the callers are not destroyed.
  std::function<void(int)> quitHook = [](int status) { std::exit(status); };
};

// Built on first use, so other static initialisers may call Application too. The language makes
// the construction thread-safe, but later reads and writes take no lock.
State& state() {
  static State instance;
  return instance;
}

}  // namespace

// Gives a reference to the stored path, which a later set changes in place; copy it to keep the
// old value.
const std::filesystem::path& Application::persistentDataPath() { return state().persistentDataPath; }
void Application::SetPersistentDataPath(std::filesystem::path path) { state().persistentDataPath = std::move(path); }
const std::filesystem::path& Application::streamingAssetsPath() { return state().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::filesystem::path path) { state().streamingAssetsPath = std::move(path); }
const std::string& Application::platformName() { return state().platformName; }
void Application::SetPlatformName(std::string name) { state().platformName = std::move(name); }
const std::filesystem::path& Application::extraCaFile() { return state().extraCaFile; }
// Engine::web() reads this once, when it makes its client, so a path set later does not reach a
// client that already exists.
void Application::SetExtraCaFile(std::filesystem::path path) { state().extraCaFile = std::move(path); }
const std::filesystem::path& Application::audioCaptureFile() { return state().audioCaptureFile; }
void Application::SetAudioCaptureFile(std::filesystem::path path) { state().audioCaptureFile = std::move(path); }
bool Application::isDebugBuild() { return state().debugBuild; }
void Application::SetDebugBuild(bool debug) { state().debugBuild = debug; }
int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { state().targetFrameRate = framesPerSecond; }
bool Application::neverSleep() { return state().neverSleep; }
void Application::SetNeverSleep(bool neverSleep) { state().neverSleep = neverSleep; }
// May return, depending on the hook: the default one never does, one that only records the call
// does.
void Application::Quit(int status) { state().quitHook(status); }
void Application::SetQuitHook(std::function<void(int)> hook) { state().quitHook = std::move(hook); }

}  // namespace ashen::engine
