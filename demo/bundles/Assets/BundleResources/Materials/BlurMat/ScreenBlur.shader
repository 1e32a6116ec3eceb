#shader Hidden/ScreenBlur
#queue opaque
#pass Blur
#zwrite off
#vertex
uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = ac_TexCoord(a_uv, _MainTex_ST);
}
#fragment
// A 3x3 tent of bilinear taps spread _Offset texels of the source apart: each tap already
// averages four texels, so one pass softens about a 4x4 block while the target halves the size.
uniform sampler2D _MainTex;
uniform float _Offset;
in vec2 v_uv;
void main() {
  vec2 d = _Offset / vec2(textureSize(_MainTex, 0));
  vec4 sum = texture(_MainTex, v_uv) * 4.0;
  sum += (texture(_MainTex, v_uv + vec2(d.x, 0.0)) + texture(_MainTex, v_uv - vec2(d.x, 0.0)) +
          texture(_MainTex, v_uv + vec2(0.0, d.y)) + texture(_MainTex, v_uv - vec2(0.0, d.y))) * 2.0;
  sum += texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
         texture(_MainTex, v_uv + vec2(-d.x, d.y));
  ac_FragColor = vec4((sum / 16.0).rgb, 1.0);
}
