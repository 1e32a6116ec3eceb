// Pictures of what the renderer draws, as PNG files: a render texture's contents or a camera's
// view drawn afresh.
#pragma once

#include <filesystem>

namespace ashen::render {

class Camera;
class FrameRenderer;
class RenderTexture;

// Writes the texture's colour buffer as an RGBA PNG; false with one log line when there is no
// render context or the file cannot be written.
bool CaptureToPng(RenderTexture& texture, const std::filesystem::path& path);
// Draws `camera` into a temporary the size of its target and writes that.
bool CaptureToPng(FrameRenderer& renderer, Camera& camera, const std::filesystem::path& path);

}  // namespace ashen::render
