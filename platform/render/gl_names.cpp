/*
 * Creates and deletes GL objects, each kind through its own GL calls. Make hands a fresh name to a
 * new owner; reset, which the owner's destructor and move assignment also call, gives it up.
 */
#include "platform/render/gl_names.h"

#include "platform/render/gl.h"

namespace ashen::render {

template <>
GlTexture GlTexture::Make() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return GlTexture(name);
}
template <>
void GlTexture::reset() {
  // An empty or moved-from owner holds 0 and makes no GL call. Zeroing the name afterwards keeps a
  // second reset from deleting a number that GL may have handed out again.
  if (name_ != 0) glDeleteTextures(1, &name_);
  name_ = 0;
}

template <>
GlFramebuffer GlFramebuffer::Make() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return GlFramebuffer(name);
}
template <>
void GlFramebuffer::reset() {
  if (name_ != 0) glDeleteFramebuffers(1, &name_);
  name_ = 0;
}

template <>
GlRenderbuffer GlRenderbuffer::Make() {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  return GlRenderbuffer(name);
}
template <>
void GlRenderbuffer::reset() {
  if (name_ != 0) glDeleteRenderbuffers(1, &name_);
  name_ = 0;
}

template <>
GlBuffer GlBuffer::Make() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return GlBuffer(name);
}
template <>
void GlBuffer::reset() {
  if (name_ != 0) glDeleteBuffers(1, &name_);
  name_ = 0;
}

template <>
GlVertexArray GlVertexArray::Make() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return GlVertexArray(name);
}
template <>
void GlVertexArray::reset() {
  if (name_ != 0) glDeleteVertexArrays(1, &name_);
  name_ = 0;
}

template <>
GlProgram GlProgram::Make() {
  return GlProgram(glCreateProgram());
}
template <>
void GlProgram::reset() {
  // GL only marks a program that is still in use, and deletes it once it is no longer current.
  if (name_ != 0) glDeleteProgram(name_);
  name_ = 0;
}

}  // namespace ashen::render
