// The player's PNG captures of the main camera's view: every N frames, or once at quit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace ashen::render {
class FrameRenderer;
class RenderTexture;
}  // namespace ashen::render

namespace ashen::host {

class FrameCapture {
 public:
  // Drawn over the camera's view before it is written: the UI stage.
  using Overlay = std::function<void(render::RenderTexture& view)>;

  // An empty folder captures nothing; everyFrames 0 captures at quit only.
  FrameCapture(std::filesystem::path folder, int everyFrames, Overlay overlay = {});

  void AfterFrame(render::FrameRenderer& renderer, std::int64_t frame);
  // The capture at quit: the player calls it when it asks the client to quit (the quit path
  // takes the scene down) and again when the frames have stopped; only the first call writes.
  void AtQuit(render::FrameRenderer& renderer, std::int64_t frame);

  // The file a capture of `frame` is written to.
  std::filesystem::path FileFor(std::int64_t frame) const;

 private:
  void capture(render::FrameRenderer& renderer, std::int64_t frame);

  std::filesystem::path folder_;
  int everyFrames_;
  Overlay overlay_;
  bool missingCameraLogged_ = false;
  bool quitCaptured_ = false;
};

}  // namespace ashen::host
