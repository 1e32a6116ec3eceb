// The player's one GL ES 3.0 context, on EGL's surfaceless platform: nothing is drawn to a
// window surface, every camera draws into framebuffer objects. Made on first use; without an
// EGL display the player runs on without drawing and every CPU-side data operation still works.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ashen::render {

class RenderContext {
 public:
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;
  ~RenderContext();

  // The context, made and made current on the first call; null when none can be made (logged
  // once, on that first call). Main thread only.
  static RenderContext* Get();
  static bool Available() { return Get() != nullptr; }

  const std::string& renderer() const { return renderer_; }
  // The driver's GL version text ("OpenGL ES 3.2 Mesa ...").
  const std::string& version() const { return version_; }

  // Logs every GL error pending, one line each naming `where`; true when there was none.
  // The frame calls it at its end in debug builds, so no error is left pending unseen.
  static bool CheckErrors(std::string_view where);

 private:
  struct Egl;
  RenderContext(std::unique_ptr<Egl> egl, std::string renderer, std::string version);
  static std::unique_ptr<RenderContext> Make();

  std::unique_ptr<Egl> egl_;
  std::string renderer_;
  std::string version_;
};

}  // namespace ashen::render
