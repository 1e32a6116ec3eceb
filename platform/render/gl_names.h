// Owners of GL object names: each deletes its object with it. Deleting without a current
// context (after the render context is gone) is harmless.
#pragma once

#include <utility>

namespace ashen::render {

enum class GlObjectKind { Texture, Framebuffer, Renderbuffer, Buffer, VertexArray, Program };

template <GlObjectKind Kind>
class GlName {
 public:
  GlName() = default;
  explicit GlName(unsigned name) : name_(name) {}
  GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0u)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0u);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { reset(); }

  // Makes a new object of this kind (a program through glCreateProgram), replacing any held.
  static GlName Make();

  unsigned get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void reset();

 private:
  unsigned name_ = 0;
};

using GlTexture = GlName<GlObjectKind::Texture>;
using GlFramebuffer = GlName<GlObjectKind::Framebuffer>;
using GlRenderbuffer = GlName<GlObjectKind::Renderbuffer>;
using GlBuffer = GlName<GlObjectKind::Buffer>;
using GlVertexArray = GlName<GlObjectKind::VertexArray>;
using GlProgram = GlName<GlObjectKind::Program>;

}  // namespace ashen::render
