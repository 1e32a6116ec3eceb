/*
 * Keeps the source of the built-in shaders as text and finds one by name. Each text sets queue,
 * pass and render state with `#` lines, followed by GLSL under `#vertex` and `#fragment`. The GLSL
 * uses names it does not declare, such as a_position and ac_ObjectToClip, so they have to be
 * supplied before it can compile.
 */
#include "platform/render/builtin_shaders.h"

#include <array>
#include <utility>

namespace ashen::render {
namespace {

// Sprites and UI: the texture times the vertex colour (the renderer's colour) times _Color.
constexpr std::string_view kTintedTransparent = R"(#queue transparent
#pass Default
#blend alpha
#zwrite off
#vertex
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = ac_ObjectToClip(a_position);
  v_uv = ac_TexCoord(a_uv, _MainTex_ST);
  v_color = a_color * _Color;
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
void main() { ac_FragColor = texture(_MainTex, v_uv) * v_color; }
)";

// Writes alpha 1 whatever the texture's alpha is.
constexpr std::string_view kUnlitTexture = R"(#queue opaque
#pass Default
#vertex
uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
  gl_Position = ac_ObjectToClip(a_position);
  v_uv = ac_TexCoord(a_uv, _MainTex_ST);
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { ac_FragColor = vec4(texture(_MainTex, v_uv).rgb, 1.0); }
)";

constexpr std::string_view kUnlitColor = R"(#queue opaque
#pass Default
#vertex
void main() { gl_Position = ac_ObjectToClip(a_position); }
#fragment
uniform vec4 _Color;
void main() { ac_FragColor = _Color; }
)";

constexpr std::string_view kVertexColor = R"(#queue opaque
#pass Default
#vertex
out vec4 v_color;
void main() {
  gl_Position = ac_ObjectToClip(a_position);
  v_color = a_color;
}
#fragment
in vec4 v_color;
void main() { ac_FragColor = v_color; }
)";

// Blits draw a full-target quad whose positions are already in clip space.
constexpr std::string_view kBlitCopy = R"(#queue opaque
#pass Copy
#zwrite off
#vertex
uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = ac_TexCoord(a_uv, _MainTex_ST);
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { ac_FragColor = texture(_MainTex, v_uv); }
)";

// Declares no uniforms or textures of its own, so its magenta does not depend on material values.
constexpr std::string_view kError = R"(#queue opaque
#pass Default
#vertex
void main() { gl_Position = ac_ObjectToClip(a_position); }
#fragment
void main() { ac_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The array size must be kept in step with the rows: too small does not compile, too large adds
// entries with empty names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kBuiltins{{
    {kSpriteShaderName, kTintedTransparent},
    {"UI/Default", kTintedTransparent},
    {"Unlit/Texture", kUnlitTexture},
    {"Unlit/Color", kUnlitColor},
    {"Unlit/VertexColor", kVertexColor},
    {kBlitShaderName, kBlitCopy},
    {kErrorShaderName, kError},
}};

}  // namespace

// The match is exact and case-sensitive. The returned view points into a string literal, so it
// stays valid for the whole run.
std::string_view BuiltinShaderText(std::string_view name) {
  for (const auto& [builtinName, text] : kBuiltins) {
    if (builtinName == name) return text;
  }
  return {};
}

}  // namespace ashen::render
