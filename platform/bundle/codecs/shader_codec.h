// The payload of a Shader object: the shader asset text as it is (see platform/render/shader.h).
// A decoded shader is findable by its name (Shader::Find) while it is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/shader.h"

namespace ashen::bundle {

struct ShaderCodec {
  static std::shared_ptr<render::Shader> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
