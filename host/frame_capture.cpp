/*
 * Writes the main camera's view to numbered PNG files. The interval decides which of the two entry
 * points does any work, the one after a frame or the one at quit, and both end in the same private
 * step. That step renders the camera itself, so it does not need the frame to have been drawn
 * already.
 */
#include "host/frame_capture.h"

#include <cstdio>
#include <system_error>

#include "platform/log/engine_log.h"
#include "platform/render/camera.h"
#include "platform/render/capture.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"

namespace ashen::host {

FrameCapture::FrameCapture(std::filesystem::path folder, int everyFrames, Overlay overlay)
    : folder_(std::move(folder)), everyFrames_(everyFrames), overlay_(std::move(overlay)) {}

std::filesystem::path FrameCapture::FileFor(std::int64_t frame) const {
  char name[32];
  // Padding keeps names in frame order up to 999999: frame 42 gives frame-000042.png.
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
  return folder_ / name;
}

void FrameCapture::AfterFrame(render::FrameRenderer& renderer, std::int64_t frame) {
  // The first test also keeps the remainder from dividing by zero.
  if (everyFrames_ > 0 && frame % everyFrames_ == 0) capture(renderer, frame);
}

void FrameCapture::AtQuit(render::FrameRenderer& renderer, std::int64_t frame) {
  if (everyFrames_ > 0 || quitCaptured_) return;
  // Set before the attempt, so even a capture that was skipped is not tried again.
  quitCaptured_ = true;
  capture(renderer, frame);
}

void FrameCapture::capture(render::FrameRenderer& renderer, std::int64_t frame) {
  if (folder_.empty()) return;
  render::Camera* camera = render::Camera::main();
  if (camera == nullptr) {
    // Said once: a scene without a main camera stays without one for many frames.
    if (!missingCameraLogged_) log::EngineLog::Write(log::LogKind::Warning, "Capture skipped: no main camera");
    missingCameraLogged_ = true;
    return;
  }
  std::error_code ignored;  // a folder that cannot be made is reported by the write
  std::filesystem::create_directories(folder_, ignored);
  // Without an overlay or a render context the camera's view is written alone.
  if (!overlay_ || !render::RenderContext::Available()) {
    render::CaptureToPng(renderer, *camera, FileFor(frame));
    return;
  }
  const auto view = render::RenderTexture::GetTemporary(camera->targetWidth(), camera->targetHeight(), 24);
  renderer.RenderCamera(*camera, view);
  // Must come between the render, which it draws over, and the write.
  overlay_(*view);
  render::CaptureToPng(*view, FileFor(frame));
  render::RenderTexture::ReleaseTemporary(view);
}

}  // namespace ashen::host
