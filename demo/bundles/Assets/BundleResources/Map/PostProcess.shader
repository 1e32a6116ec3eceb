// Camera post-processing. Bloom: 0 keeps what is brighter than _Threshold, 1 halves with a
// four-tap box spread by _OffsetBloom, 2 adds the smaller level onto the larger one scaled by
// _Strength, 3 adds "_Bloom" times _Intensity onto the image. Blur: 4 is a four-tap box spread
// by _OffsetBlur.
#shader Map/PostProcess
#queue opaque
#pass Prefilter
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
uniform float _Threshold;
in vec2 v_uv;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  float brightness = max(c.r, max(c.g, c.b));
  float kept = max(brightness - _Threshold, 0.0) / max(brightness, 0.0001);
  ac_FragColor = vec4(c.rgb * kept, 1.0);
}
#pass Downsample
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
uniform float _OffsetBloom;
in vec2 v_uv;
void main() {
  vec2 d = _OffsetBloom / vec2(textureSize(_MainTex, 0));
  vec4 sum = texture(_MainTex, v_uv + vec2(-d.x, -d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
             texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, d.y));
  ac_FragColor = vec4(sum.rgb * 0.25, 1.0);
}
#pass Upsample
#blend additive
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
uniform float _OffsetBloom;
uniform float _Strength;
in vec2 v_uv;
void main() {
  vec2 d = 0.5 * _OffsetBloom / vec2(textureSize(_MainTex, 0));
  vec4 sum = texture(_MainTex, v_uv + vec2(-d.x, -d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
             texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, d.y));
  ac_FragColor = vec4(sum.rgb * 0.25 * _Strength, 1.0);
}
#pass Composite
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform float _Intensity;
in vec2 v_uv;
void main() {
  vec4 image = texture(_MainTex, v_uv);
  ac_FragColor = vec4(image.rgb + texture(_Bloom, v_uv).rgb * _Intensity, image.a);
}
#pass Blur
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
uniform float _OffsetBlur;
in vec2 v_uv;
void main() {
  vec2 d = _OffsetBlur / vec2(textureSize(_MainTex, 0));
  vec4 sum = texture(_MainTex, v_uv + vec2(-d.x, -d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y)) +
             texture(_MainTex, v_uv + vec2(-d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, d.y));
  ac_FragColor = sum * 0.25;
}
