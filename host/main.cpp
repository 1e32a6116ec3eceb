// The desktop player: builds the first scene "Game" and runs frames until the client quits,
// in real time at the target frame rate or, with --fast, back to back.
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/game_client_services.h"
#include "app/game_scene.h"
#include "base/log.h"
#include "base/run_outcome.h"
#include "host/frame_capture.h"
#include "host/peak_memory.h"
#include "host/player_options.h"
#include "host/rendered_frame_source.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/terminal_log_console.h"
#include "host/terminal/terminal_view.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/engine/screen.h"
#include "platform/host/desktop_host.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"
#include "platform/ui/stage_painter.h"
#include "platform/ui/ui_root.h"
#include "platform/window/desktop_window.h"

namespace {

using namespace ashen;

std::atomic<bool> gInterrupted{false};

void onInterrupt(int) { gInterrupted.store(true); }

void configure(const host::PlayerOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(options.documentsPath, ec);
  engine::Application::SetPersistentDataPath(std::filesystem::absolute(options.documentsPath));
  engine::Application::SetStreamingAssetsPath(std::filesystem::absolute(options.inAppPath));
  engine::Application::SetPlatformName(options.platform);
  engine::Application::SetExtraCaFile(options.caFile);
  if (!options.audioCaptureFile.empty()) {
    engine::Application::SetAudioCaptureFile(std::filesystem::absolute(options.audioCaptureFile));
  }
  engine::Screen::SetSize(options.screenWidth, options.screenHeight);
  Log::SetIsLogFile(options.logFile);
}

// Bad lines are skipped, each named in the log; the rest is played.
void startTouchScript(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) {
    Log::Warning("Touch script {0} could not be read; no touches are played", path.string());
    return;
  }
  engine::TouchScript script = engine::ParseTouchScript(text.str());
  for (const auto& problem : script.problems) {
    Log::Warning("Touch script {0} line {1}: {2}; the line is skipped", path.string(), problem.line, problem.reason);
  }
  Log::Info("Touch script {0}: {1} touch events", path.string(), script.events.size());
  engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(std::move(script.events)));
}

// Without a display the player runs headless, as it does by default.
std::unique_ptr<window::DesktopWindow> openWindow(const host::PlayerOptions& options) {
  if (!options.window) return nullptr;
  std::string error;
  auto opened = window::DesktopWindow::Open(options.window->width, options.window->height, error);
  if (opened) {
    Log::Info("Window opened {0}x{1}", opened->width(), opened->height());
  } else {
    Log::Warning("Window not opened ({0}); running headless", error);
  }
  return opened;
}

#ifdef ASHEN_TEST_HOOKS
// Test builds only: ASHEN_TEST_CRASH_FRAME=N makes the player fault at frame N, writing to a page
// it may not write (a real SIGSEGV, which the sanitizers do not take for their own), so the crash
// tests see a real crash and its report.
void crashAtTestFrame(std::int64_t frame) {
  static const char* asked = std::getenv("ASHEN_TEST_CRASH_FRAME");
  if (asked == nullptr || frame != std::strtoll(asked, nullptr, 10)) return;
  Log::Info("Crashing on purpose at frame {0}", frame);
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}
#endif

double nominalFrameSeconds() {
  const int rate = engine::Application::targetFrameRate();
  return rate > 0 ? 1.0 / rate : 1.0 / 30.0;
}

int run(const host::PlayerOptions& options) {
  // The loading screen and its alerts are drawn in the terminal, log lines above them.
  auto surface = host::TerminalSurface::ForStandardStreams();
  host::TerminalLogConsole console(surface);
  host::TerminalView view(ui::UIRoot::Instance(), surface);
  view.SetAutoAnswer(options.answer);
  host::TerminalKeyboard keyboard;

  engine::Engine engine;
  render::FrameRenderer frameRenderer;
  ui::StagePainter stagePainter;
  host::FrameCapture capture(options.captureFolder, options.captureEveryFrames,
                             [&stagePainter](render::RenderTexture& captured) { stagePainter.Draw(captured); });
  std::optional<int> exitStatus;
  engine::Application::SetQuitHook([&exitStatus](int status) { exitStatus = status; });
  RegisterGameScene();

  Log::Info("Player starting: in-app {0}, documents {1}, platform {2}", engine::Application::streamingAssetsPath().string(),
            engine::Application::persistentDataPath().string(), options.platform);
  if (!options.touchScript.empty()) startTouchScript(options.touchScript);
  const auto desktopWindow = openWindow(options);
  host::RenderedFrameSource frames(frameRenderer);
  engine.scenes().LoadScene("Game");

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool quitRequested = false;
  while (!exitStatus) {
    const auto frameStart = Clock::now();
    const double frameSeconds =
        options.fast ? nominalFrameSeconds() : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    engine.Step(frameSeconds);
    // Only a window shows every frame, with the UI stage over the cameras; a capture renders the
    // frames it takes by itself, and headless nobody looks at the others.
    if (desktopWindow) {
      frameRenderer.RenderFrame();
      stagePainter.Draw(*frameRenderer.screenTarget());
    }
    capture.AfterFrame(frameRenderer, engine.time().frameCount());
#ifdef ASHEN_TEST_HOOKS
    crashAtTestFrame(engine.time().frameCount());
#endif
    const std::string keys = keyboard.ReadPending();
    // The escape key is the phone's Back button.
    if (keys.find('\x1b') != std::string::npos) engine::Input::PressKey(engine::KeyCode::Escape);
    view.Update(keys);
    if (desktopWindow) {
      desktopWindow->Present(frames);
      desktopWindow->PumpEvents(engine.time().unscaledTime());
    }

    const bool timeUp = options.quitAfterSeconds && engine.time().unscaledTime() >= *options.quitAfterSeconds;
    const bool windowClosed = desktopWindow && desktopWindow->closeRequested();
    if (!quitRequested && (gInterrupted.load() || timeUp || windowClosed)) {
      quitRequested = true;
      Log::Info("Player quitting");
      capture.AtQuit(frameRenderer, engine.time().frameCount());
      GameClientServices::Quit();
    }
    if (!options.fast) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(nominalFrameSeconds()));
  }
  capture.AtQuit(frameRenderer, engine.time().frameCount());
  Log::Info("Player stopped after {0} frames, peak memory {1:F1} MiB", engine.time().frameCount(),
            host::PeakResidentMiB());
  // The quit path ends with status 0; what the run saw decides what the exit says.
  const int status = *exitStatus != 0 ? *exitStatus : static_cast<int>(RunOutcome::Status());
  Log::Info("Player exit status {0}", status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = host::ParsePlayerOptions(argc, argv);
  if (const auto* failure = std::get_if<host::ParseFailure>(&parsed)) {
    std::fputs(failure->message.c_str(), failure->status == 0 ? stdout : stderr);
    return failure->status;
  }
  const auto& options = std::get<host::PlayerOptions>(parsed);
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  configure(options);
  if (!options.hostScript.empty()) {
    auto script = host::HostScript::Load(options.hostScript);
    if (const auto* error = std::get_if<std::string>(&script)) {
      std::fprintf(stderr, "host script: %s\n", error->c_str());
      return static_cast<int>(ExitStatus::BadOptions);
    }
    host::NativeHost::Install(std::make_unique<host::DesktopHost>(std::get<host::HostScript>(std::move(script))));
  }
  return run(options);
}
