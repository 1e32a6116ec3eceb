#include "platform/bundle/codecs/shader_codec.h"

#include "platform/bundle/byte_reader.h"

namespace ashen::bundle {

std::shared_ptr<render::Shader> ShaderCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
  std::string failure;
  auto shader = render::Shader::Parse(std::move(name), text, &failure);
  if (shader == nullptr) throw BundleDataError("shader text refused: " + failure);
  render::Shader::Register(shader);
  return shader;
}

}  // namespace ashen::bundle
