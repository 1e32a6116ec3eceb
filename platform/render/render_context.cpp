/*
 * Sets up one OpenGL ES 3.0 context for the process, without a window, and reports pending GL
 * errors. Get runs Make on its first call; Make obtains a display, creates a context and makes it
 * current on the calling thread. A failure at any of these steps logs an error and gives null,
 * which Get then keeps without trying again. EGL makes a context current per thread, so GL calls
 * belong on the thread that made that first call.
 */
#include "platform/render/render_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "platform/log/engine_log.h"
#include "platform/render/gl.h"

namespace ashen::render {
namespace {

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, text); }

// Writes exactly four digits, the low 16 bits from the top down: 0x502 becomes "0x0502". GL and
// EGL error codes fit in that; higher bits would be dropped.
std::string Hex(unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::string_view GlErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "unknown GL error";
  }
}

// glGetString gives null on an error, and building a std::string from null is undefined, hence the
// empty text.
std::string glText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

}  // namespace

struct RenderContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

RenderContext::RenderContext(std::unique_ptr<Egl> egl, std::string renderer, std::string version)
    : egl_(std::move(egl)), renderer_(std::move(renderer)), version_(std::move(version)) {}

// Defaulted here, where Egl is a complete type, because deleting it through a unique_ptr needs the
// full definition. Egl has no destructor of its own, so this makes no EGL calls.
RenderContext::~RenderContext() = default;

RenderContext* RenderContext::Get() {
  // Never torn down: GL objects held by other statics are deleted after it at exit, and
  // terminating the display unloads the driver under memory it still owns. The process's end
  // frees both.
  static RenderContext* const instance = Make().release();
  return instance;
}

std::unique_ptr<RenderContext> RenderContext::Make() {
  // The surfaceless platform needs no window system and no GPU: Mesa's llvmpipe serves it.
  const auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  auto egl = std::make_unique<Egl>();
  // If the lookup gives null, display stays EGL_NO_DISPLAY and the check below reports it without
  // calling eglInitialize.
  if (getPlatformDisplay != nullptr) {
    egl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (egl->display == EGL_NO_DISPLAY || eglInitialize(egl->display, &major, &minor) != EGL_TRUE) {
    egl->display = EGL_NO_DISPLAY;
    LogError("Render context unavailable: no EGL display (surfaceless platform); running without drawing");
    return nullptr;
  }
  static constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  if (eglBindAPI(EGL_OPENGL_ES_API) == EGL_TRUE) {
    egl->context = eglCreateContext(egl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kContextAttributes);
  }
  // The context is bound without surfaces, so there is no default framebuffer and drawing has to
  // target framebuffer objects. When creation failed, the || skips eglMakeCurrent, so eglGetError
  // still describes the earlier step.
  if (egl->context == EGL_NO_CONTEXT ||
      eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl->context) != EGL_TRUE) {
    LogError("Render context unavailable: no GL ES 3.0 context (EGL error " +
             Hex(static_cast<unsigned>(eglGetError())) + "); running without drawing");
    return nullptr;
  }
  // The renderer and version strings can be read only now, since glGetString needs a current
  // context.
  return std::unique_ptr<RenderContext>(new RenderContext(std::move(egl), glText(GL_RENDERER), glText(GL_VERSION)));
}

bool RenderContext::CheckErrors(std::string_view where) {
  // With no context there are no errors to collect, so the check passes and callers need no test
  // of their own.
  if (!Available()) return true;
  bool clean = true;
  // A lost context reports errors forever: the bound keeps the loop finite.
  for (int i = 0; i < 16; ++i) {
    // Each call returns one recorded error and clears it, so reading continues until none is left;
    // a leftover would be blamed on the next caller's `where`. The error may come from any GL call
    // since the previous check.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    clean = false;
    LogError("GL error pending after " + std::string(where) + ": " + std::string(GlErrorName(error)) + " (" +
             Hex(error) + ")");
  }
  return clean;
}

}  // namespace ashen::render
