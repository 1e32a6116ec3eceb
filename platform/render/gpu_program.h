// One linked GL program of a shader pass, with the table of its active uniforms: each draw sets
// them from the renderer's property block, then its material, then the global properties.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl_names.h"
#include "platform/render/shader.h"

namespace ashen::render {

class PropertySheet;

class GpuProgram {
 public:
  // The program of `pass`; null with the compiler's or linker's first line of complaint in `error`.
  static std::unique_ptr<GpuProgram> Build(const ShaderPass& pass, std::string& error);

  const ShaderPass& pass() const { return pass_; }
  // Makes the program current and sets its pass's blend and depth-write state.
  void Use() const;
  void SetMatrices(const glm::mat4& viewProjection, const glm::mat4& objectToWorld) const;
  // Every uniform the program uses, from the first sheet that holds it (either may be null),
  // else the globals, else its neutral default: 0, (1,1,1,1), (1,1,0,0) for "_ST" vectors, a
  // white texture.
  void SetProperties(const PropertySheet* block, const PropertySheet* material) const;

 private:
  struct Uniform {
    int id;
    int location;
    unsigned type;
    int textureUnit;
    bool scaleOffset;
  };

  GpuProgram(GlProgram program, ShaderPass pass);
  void collectUniforms();

  GlProgram program_;
  ShaderPass pass_;
  std::vector<Uniform> uniforms_;
  int viewProjectionLocation_ = -1;
  int objectToWorldLocation_ = -1;
};

}  // namespace ashen::render
