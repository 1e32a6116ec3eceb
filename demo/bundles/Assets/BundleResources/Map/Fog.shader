// The fog of war: the fog texture's red channel is the fog amount of each cell (1 full, 0 clear);
// the fog colour is laid over the map with that much of its alpha.
#shader Map/Fog
#queue transparent
#pass Default
#blend alpha
#zwrite off
#vertex
uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
  gl_Position = ac_ObjectToClip(a_position);
  v_uv = ac_TexCoord(a_uv, _MainTex_ST);
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _FogColor;
in vec2 v_uv;
void main() {
  float fog = texture(_MainTex, v_uv).r;
  ac_FragColor = vec4(_FogColor.rgb, _FogColor.a * fog);
}
