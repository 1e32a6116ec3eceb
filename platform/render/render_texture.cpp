/*
 * Builds a framebuffer with its colour and depth storage on demand and lends out textures for
 * short use. Drawing into, sampling, uploading to and reading from a texture all pass through
 * Create, so the constructor needs no render context. Release drops the GL objects but keeps size
 * and format, from which Create can build them again. The static functions share one pool that
 * moves each temporary between an idle and an in-use list.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/log/engine_log.h"
#include "platform/render/gl.h"
#include "platform/render/render_context.h"

namespace ashen::render {
namespace {

// Negative and zero requests give 0, 1 to 16 give 16, and anything above gives 24, so a request
// for 32 also ends at 24.
int SupportedDepthBits(int requested) {
  if (requested <= 0) return 0;
  return requested <= 16 ? 16 : 24;
}

// The player's temporary render textures: one pool per player, as there is one render context.
struct TemporaryPool {
  // The pool holds a strong reference in both lists, so a temporary lives on even if its borrower
  // drops the pointer without giving it back.
  std::vector<std::shared_ptr<RenderTexture>> idle;
  std::vector<std::shared_ptr<RenderTexture>> inUse;

  static TemporaryPool& Instance() {
    static TemporaryPool pool;
    return pool;
  }
};

bool Matches(const RenderTexture& texture, int width, int height, int depthBits, RenderTextureFormat format) {
  return texture.width() == width && texture.height() == height && texture.depth() == depthBits &&
         texture.format() == format;
}

}  // namespace

// Size and depth are normalised here once, so the GL calls can use the fields as they are: a width
// of 0 becomes 1, one of 20000 becomes 16384.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : width_(std::clamp(width, 1, kMaxTextureSize)),
      height_(std::clamp(height, 1, kMaxTextureSize)),
      depthBits_(SupportedDepthBits(depthBits)),
      format_(format) {}

bool RenderTexture::Create() {
  // A held framebuffer marks complete success, because the failure path below resets it.
  if (framebuffer_) return true;
  // A refusal by the driver is remembered, so later uses return false without trying and logging
  // again. A lacking context is not recorded as a refusal.
  if (createFailed_ || !RenderContext::Available()) return false;
  color_ = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, color_.get());
  const bool r8 = format_ == RenderTextureFormat::R8;
  glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, width_, height_, 0, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // A new GL texture starts with GL's default sampling, whose minifying filter expects mipmaps
  // that this one lacks. The next Bind must therefore apply the filter and wrap modes again.
  MarkSamplerDirty();
  framebuffer_ = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
  if (depthBits_ > 0) {
    depthBuffer_ = GlRenderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_.get());
    // 24 bits come packed with 8 of stencil, so storage format and attachment point have to change
    // together.
    const bool stencil = depthBits_ == 24;
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depthBuffer_.get());
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::EngineLog::Write(log::LogKind::Error, "Render texture " + std::to_string(width_) + "x" +
                                                   std::to_string(height_) + " refused by the driver");
    // Drops the partly built objects, so that no later call takes them for a usable target.
    framebuffer_.reset();
    depthBuffer_.reset();
    color_.reset();
    createFailed_ = true;
    return false;
  }
  return true;
}

bool RenderTexture::UploadPixels(std::span<const std::uint8_t> rgba) {
  const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  // The size test runs before Create, so a wrong picture makes no GL objects. A 4x2 texture takes
  // exactly 4 * 2 * 4 = 32 bytes.
  if (format_ != RenderTextureFormat::Default || rgba.size() != expected || !Create()) return false;
  glBindTexture(GL_TEXTURE_2D, color_.get());
  // Rows are tightly packed, whatever alignment an earlier upload left set.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The colour buffer's first row is the picture's top row, as draws into it leave it.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return true;
}

void RenderTexture::Release() {
  framebuffer_.reset();
  depthBuffer_.reset();
  color_.reset();
  // Forgetting the refusal lets the next use ask the driver again.
  createFailed_ = false;
}

bool RenderTexture::BindAsTarget() {
  if (!Create()) return false;
  // Create returns early when the objects exist, without binding anything, so the bind is needed
  // here.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  return true;
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() {
  if (!BindAsTarget()) return {};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Every draw flips y into its target, so the framebuffer's first row is the picture's top row.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

unsigned RenderTexture::PrepareGlTexture() { return Create() ? color_.get() : 0; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
  auto& pool = TemporaryPool::Instance();
  // Compares what the constructor would store, not the raw request: a depth of 10 is kept as 16
  // and would otherwise never match an idle texture.
  const int depth = SupportedDepthBits(depthBits);
  const auto found = std::find_if(pool.idle.begin(), pool.idle.end(), [&](const auto& texture) {
    return Matches(*texture, std::clamp(width, 1, kMaxTextureSize), std::clamp(height, 1, kMaxTextureSize), depth,
                   format);
  });
  std::shared_ptr<RenderTexture> texture;
  if (found != pool.idle.end()) {
    texture = *found;
    pool.idle.erase(found);
  } else {
    texture = std::make_shared<RenderTexture>(width, height, depth, format);
  }
  // A reused texture still has the pixels and sampler modes of its last use; nothing is cleared
  // here.
  pool.inUse.push_back(texture);
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  auto& pool = TemporaryPool::Instance();
  const auto found = std::find(pool.inUse.begin(), pool.inUse.end(), texture);
  if (found == pool.inUse.end()) {
    log::EngineLog::Write(log::LogKind::Error, "ReleaseTemporary of a render texture that is not a temporary in use");
    return;
  }
  // The move leaves a null entry behind, which the erase removes at once, so a temporary is in one
  // list at a time.
  pool.idle.push_back(std::move(*found));
  pool.inUse.erase(found);
}

std::size_t RenderTexture::temporariesInUse() { return TemporaryPool::Instance().inUse.size(); }

// Textures in use are untouched, and an idle one that someone still points to outlives the pool's
// reference.
void RenderTexture::ReleaseIdleTemporaries() { TemporaryPool::Instance().idle.clear(); }

}  // namespace ashen::render
