/*
 * Two routes end in one PNG file: a texture's pixels are read back, encoded and written, and a
 * camera is first drawn into a temporary texture that then takes the same route. A failure found
 * on the way goes through Refuse, which logs the path with a reason and yields false.
 */
#include "platform/render/capture.h"

#include <fstream>

#include "platform/codec/image.h"
#include "platform/log/engine_log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"

namespace ashen::render {
namespace {

bool Refuse(const std::filesystem::path& path, const std::string& reason) {
  log::EngineLog::Write(log::LogKind::Error, "Capture not written to " + path.string() + ": " + reason);
  return false;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check because buffered bytes may reach the disk only now; a failed open,
  // write or close leaves the fail bit set.
  file.close();
  return !file.fail();
}

}  // namespace

bool CaptureToPng(RenderTexture& texture, const std::filesystem::path& path) {
  if (!RenderContext::Available()) return Refuse(path, "no render context");
  const std::vector<std::uint8_t> rgba = texture.ReadPixels();
  const auto png = codec::EncodePng(texture.width(), texture.height(), 4, rgba);
  // Leaving here keeps an existing file at this path intact, since WriteFile truncates it on
  // opening.
  if (png.empty()) return Refuse(path, "the picture could not be read back");
  if (!WriteFile(path, png)) return Refuse(path, "the file cannot be written");
  return true;
}

bool CaptureToPng(FrameRenderer& renderer, Camera& camera, const std::filesystem::path& path) {
  // Asked here as well, because the temporary texture and the drawing come before the other
  // overload's check.
  if (!RenderContext::Available()) return Refuse(path, "no render context");
  const auto target = RenderTexture::GetTemporary(camera.targetWidth(), camera.targetHeight(), 24);
  renderer.RenderCamera(camera, target);
  const bool written = CaptureToPng(*target, path);
  RenderTexture::ReleaseTemporary(target);
  return written;
}

}  // namespace ashen::render
