// Shaders: GLSL ES 3.00 programs found by name, each with one or more passes. The built-in ones
// are embedded in the program; others come from bundles (bundle::ShaderCodec: the payload is the
// asset text) and are found by name while loaded.
//
// Shader asset text (".shader" files): lines starting with one of these directives, everything
// else GLSL source.
//   #shader NAME                         the name materials find it by (default: the asset's name)
//   #queue opaque|transparent            (before the first pass; default opaque)
//   #pass NAME                           starts a pass
//   #blend off|alpha|additive|premultiplied   (in a pass; default off)
//   #zwrite on|off                       (in a pass; default on)
//   #vertex / #fragment                  the stage the following lines belong to
// Each stage is compiled after a prelude that supplies `#version 300 es`, default precisions,
// the matrices (ac_MatrixVP, ac_ObjectToWorld, with ac_ObjectToClip(position)), the vertex
// inputs (a_position, a_color, a_uv, a_uv2, a_uv3), ac_TexCoord(uv, scaleOffset) for sampling
// and, in the fragment stage, the output ac_FragColor.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle_object.h"

namespace ashen::render {

class GpuProgram;

enum class BlendMode { Off, Alpha, Additive, Premultiplied };

struct ShaderPass {
  std::string name;
  BlendMode blend = BlendMode::Off;
  bool zWrite = true;
  std::string vertexSource;
  std::string fragmentSource;
};

class Shader final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Shader;

  Shader(std::string name, bool transparent, std::vector<ShaderPass> passes);
  ~Shader() override;

  // The shader of that asset text; null when the text is malformed, with one log line, or with
  // the reason in `failure` when the caller reports it itself.
  static std::shared_ptr<Shader> Parse(std::string name, std::string_view text, std::string* failure = nullptr);
  // A built-in shader or one registered and still alive; null with one log line when none has
  // that name.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Makes `shader` findable by its name for as long as something else holds it.
  static void Register(const std::shared_ptr<Shader>& shader);
  // The neutral shader a draw falls back to: flat magenta.
  static const std::shared_ptr<Shader>& Error();

  bool transparent() const { return transparent_; }
  const std::vector<ShaderPass>& passes() const { return passes_; }
  int passCount() const { return static_cast<int>(passes_.size()); }
  // The pass's index, or -1.
  int FindPass(std::string_view passName) const;

  // The GL program of pass `pass`, compiled on first use. A pass that fails to compile logs one
  // line and answers the error shader's program; null without a render context.
  const GpuProgram* Program(int pass);

 private:
  void ReleaseData() override;

  bool transparent_;
  std::vector<ShaderPass> passes_;
  std::vector<std::unique_ptr<GpuProgram>> programs_;
  std::vector<bool> compiled_;
};

}  // namespace ashen::render
