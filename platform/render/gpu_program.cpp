/*
 * Compiles a pass's two stages into a GL program and feeds it for drawing. Build joins the
 * preludes to the pass's sources, links the stages and records the active uniforms once, so that
 * draws need no lookup by name. For a draw, Use comes before SetMatrices and SetProperties,
 * because glUniform calls act on the program in use. Property values come from up to three sheets,
 * and textures go to units fixed at build time.
 */
#include "platform/render/gpu_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl.h"
#include "platform/render/property_sheet.h"
#include "platform/render/texture.h"

namespace ashen::render {
namespace {

// GLSL ES wants #version on the very first line, so the text starts right after the opening
// bracket and this prelude goes ahead of the others. A pass's source must not bring its own.
constexpr std::string_view kCommonPrelude = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
uniform mat4 ac_MatrixVP;
uniform mat4 ac_ObjectToWorld;
)";

// Texture rows are stored top row first, texture coordinates grow upwards: v is flipped here.
constexpr std::string_view kVertexPrelude = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv2;
layout(location = 4) in vec2 a_uv3;
vec4 ac_ObjectToClip(vec3 p) { return ac_MatrixVP * (ac_ObjectToWorld * vec4(p, 1.0)); }
vec2 ac_TexCoord(vec2 uv, vec4 st) { vec2 t = uv * st.xy + st.zw; return vec2(t.x, 1.0 - t.y); }
#line 1
)";

// The #line directive restarts the count, so line numbers in compile messages refer to the pass's
// own source.
constexpr std::string_view kFragmentPrelude = R"(out vec4 ac_FragColor;
#line 1
)";

std::string FirstLine(std::string text) {
  const auto end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

std::string InfoLog(unsigned object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero and may be 0; at least one byte is kept so
  // that there is a terminator to cut at.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  return FirstLine(log);
}

// The compiled stage, or 0 with the complaint in `error`.
unsigned CompileStage(GLenum stage, std::string_view prelude, const std::string& body, std::string& error) {
  const std::string source = std::string(kCommonPrelude) + std::string(prelude) + body;
  const unsigned shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  error = (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

const std::shared_ptr<Texture>& WhiteTexture() {
  // Made on the first call and then kept, so no texture is created until some sampler lacks one.
  static const std::shared_ptr<Texture> white = [] {
    auto texture = Texture::Create("white", 1, 1, TextureFormat::RGBA32);
    texture->SetPixel(0, 0, glm::vec4(1.0f));
    return texture;
  }();
  return white;
}

// "_MainTex_ST" qualifies; a bare "_ST" does not, as nothing precedes the suffix.
bool EndsWithScaleOffset(const std::string& name) { return name.size() > 3 && name.ends_with("_ST"); }

}  // namespace

GpuProgram::GpuProgram(GlProgram program, ShaderPass pass) : program_(std::move(program)), pass_(std::move(pass)) {}

std::unique_ptr<GpuProgram> GpuProgram::Build(const ShaderPass& pass, std::string& error) {
  const unsigned vertex = CompileStage(GL_VERTEX_SHADER, kVertexPrelude, pass.vertexSource, error);
  if (vertex == 0) return nullptr;
  const unsigned fragment = CompileStage(GL_FRAGMENT_SHADER, kFragmentPrelude, pass.fragmentSource, error);
  if (fragment == 0) {
    // Stage names are plain numbers without an owner, so each way out has to delete them.
    glDeleteShader(vertex);
    return nullptr;
  }
  GlProgram program = GlProgram::Make();
  glAttachShader(program.get(), vertex);
  glAttachShader(program.get(), fragment);
  glLinkProgram(program.get());
  // While attached, the stages are only marked for deletion; GL frees them together with the
  // program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "link: " + InfoLog(program.get(), true);
    return nullptr;
  }
  std::unique_ptr<GpuProgram> built(new GpuProgram(std::move(program), pass));
  built->collectUniforms();
  return built;
}

void GpuProgram::collectUniforms() {
  GLint count = 0;
  glGetProgramiv(program_.get(), GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i below needs the program in use; it is still in use when Build returns.
  glUseProgram(program_.get());
  int textureUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_.get(), static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    const GLint location = glGetUniformLocation(program_.get(), name);
    const std::string uniformName(name);
    if (uniformName == "ac_MatrixVP") {
      viewProjectionLocation_ = location;
    } else if (uniformName == "ac_ObjectToWorld") {
      objectToWorldLocation_ = location;
    } else {
      // Samplers take units 0, 1 and so on in the order GL lists them, other types -1: a float
      // followed by two samplers gives -1, 0, 1.
      const int unit = type == GL_SAMPLER_2D ? textureUnit++ : -1;
      if (unit >= 0) glUniform1i(location, unit);
      uniforms_.push_back({PropertyToID(uniformName), location, type, unit, EndsWithScaleOffset(uniformName)});
    }
  }
}

void GpuProgram::Use() const {
  glUseProgram(program_.get());
  switch (pass_.blend) {
    case BlendMode::Off:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
      // * 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  // This mask stays in force after the draw and also governs depth clears.
  glDepthMask(pass_.zWrite ? GL_TRUE : GL_FALSE);
}

void GpuProgram::SetMatrices(const glm::mat4& viewProjection, const glm::mat4& objectToWorld) const {
  // A matrix that neither stage uses is not an active uniform, so it has no location to upload to.
  // GL_FALSE fits glm's column order.
  if (viewProjectionLocation_ >= 0)
    glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  if (objectToWorldLocation_ >= 0)
    glUniformMatrix4fv(objectToWorldLocation_, 1, GL_FALSE, glm::value_ptr(objectToWorld));
}

void GpuProgram::SetProperties(const PropertySheet* block, const PropertySheet* material) const {
  const PropertySheet& globals = GlobalShaderProperties();
  for (const Uniform& uniform : uniforms_) {
    // Chosen for each uniform on its own: the block wins over the material, and the globals serve
    // what neither holds. One draw may thus take its texture from the block and its colour from
    // the material.
    const PropertySheet* source = &globals;
    if (block != nullptr && block->HasProperty(uniform.id)) {
      source = block;
    } else if (material != nullptr && material->HasProperty(uniform.id)) {
      source = material;
    }
    const bool held = source->HasProperty(uniform.id);
    switch (uniform.type) {
      case GL_FLOAT:
        glUniform1f(uniform.location, source->GetFloat(uniform.id));
        break;
      case GL_INT:
      case GL_BOOL:
        glUniform1i(uniform.location, source->GetInt(uniform.id));
        break;
      case GL_FLOAT_VEC4: {
        // With no sheet holding it, a scale and offset of (1, 1, 0, 0) leaves texture coordinates
        // as they are, and other vectors become all ones.
        const glm::vec4 neutral = uniform.scaleOffset ? glm::vec4(1, 1, 0, 0) : glm::vec4(1.0f);
        const glm::vec4 value = held ? source->GetVector(uniform.id) : neutral;
        glUniform4f(uniform.location, value.x, value.y, value.z, value.w);
        break;
      }
      case GL_SAMPLER_2D: {
        auto texture = source->GetTexture(uniform.id);
        if (texture == nullptr || !texture->Bind(uniform.textureUnit)) WhiteTexture()->Bind(uniform.textureUnit);
        break;
      }
      // Uniforms of other types, such as vec2, are not set from the sheets and keep the value the
      // program holds.
      default:
        break;
    }
  }
}

}  // namespace ashen::render
