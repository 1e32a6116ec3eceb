// Softens a fog mask (red channel): pass 0 spreads it across, pass 1 along, five taps each.
#shader Map/FogMaskBlur
#queue opaque
#pass Across
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() {
  float d = 1.0 / float(textureSize(_MainTex, 0).x);
  float sum = 0.0;
  for (int i = -2; i <= 2; ++i) sum += texture(_MainTex, v_uv + vec2(float(i) * d, 0.0)).r;
  ac_FragColor = vec4(sum / 5.0, 0.0, 0.0, 1.0);
}
#pass Along
#zwrite off
#vertex
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = a_uv;
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() {
  float d = 1.0 / float(textureSize(_MainTex, 0).y);
  float sum = 0.0;
  for (int i = -2; i <= 2; ++i) sum += texture(_MainTex, v_uv + vec2(0.0, float(i) * d)).r;
  float fog = sum / 5.0;
  ac_FragColor = vec4(fog, fog, fog, 1.0);
}
