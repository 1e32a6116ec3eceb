// Map ground in shadow: the texture mixed towards the global "_shadowColor" by its alpha, so a
// hidden shadow (transparent black) leaves the ground as it is.
#shader Map/Shadow
#queue opaque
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
uniform vec4 _shadowColor;
in vec2 v_uv;
void main() {
  vec3 ground = texture(_MainTex, v_uv).rgb;
  ac_FragColor = vec4(mix(ground, _shadowColor.rgb, _shadowColor.a), 1.0);
}
