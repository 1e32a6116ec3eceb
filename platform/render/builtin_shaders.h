// The asset text of the shaders built into the player, by name.
#pragma once

#include <string_view>

namespace ashen::render {

// The text of the built-in shader of that name, or empty.
std::string_view BuiltinShaderText(std::string_view name);

inline constexpr std::string_view kErrorShaderName = "Hidden/InternalError";
inline constexpr std::string_view kSpriteShaderName = "Sprites/Default";
inline constexpr std::string_view kBlitShaderName = "Hidden/BlitCopy";

}  // namespace ashen::render
