// Textures cameras and blits draw into: a colour buffer (RGBA or R8), an optional depth buffer,
// and the framebuffer that joins them, made on first use. Temporary ones come from a pool that
// reuses them by size, depth and format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/lua/class_info.h"
#include "platform/render/gl_names.h"
#include "platform/render/sampled_texture.h"

namespace ashen::render {

enum class RenderTextureFormat : std::uint8_t { Default, R8 };

class RenderTexture final : public SampledTexture {
 public:
  // depthBits 0 (none), 16 or 24 (with an 8-bit stencil buffer); other values are taken as the
  // next supported one up.
  RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Default);

  int width() const override { return width_; }
  int height() const override { return height_; }
  int depth() const { return depthBits_; }
  RenderTextureFormat format() const { return format_; }

  // Makes the GL objects now; false without a render context or when the driver refuses them.
  bool Create();
  // Binds this texture's framebuffer as the draw target.
  bool BindAsTarget();
  // Replaces the colour buffer's pixels with RGBA bytes, rows top to bottom, in one upload (a video
  // picture). False without a render context, for an R8 texture, or when `rgba` is not exactly
  // the texture's size.
  bool UploadPixels(std::span<const std::uint8_t> rgba);
  // Frees the GL objects (the GPU memory); the next use makes them again, empty.
  void Release();
  // The colour buffer's pixels as RGBA bytes, rows top to bottom (an R8 texture reads as
  // (r, 0, 0, 255)); empty without a render context.
  std::vector<std::uint8_t> ReadPixels();

  // A render texture from the pool: a free one of the same size, depth and format, or a new one.
  // Each must go back through ReleaseTemporary.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default);
  // Gives a temporary back to the pool; one log line for one that is not out of the pool.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Temporaries handed out and not yet given back.
  static std::size_t temporariesInUse();
  // Frees the pool's idle temporaries.
  static void ReleaseIdleTemporaries();

 private:
  unsigned PrepareGlTexture() override;

  int width_;
  int height_;
  int depthBits_;
  RenderTextureFormat format_;
  bool createFailed_ = false;
  GlTexture color_;
  GlRenderbuffer depthBuffer_;
  GlFramebuffer framebuffer_;
};

// The Lua surface of RenderTexture (render_texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const RenderTexture*);

}  // namespace ashen::render
