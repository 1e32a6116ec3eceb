// The map's backdrop: its texture (set per renderer by BackgroundParameter) tinted by _Color.
#shader Map/Background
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
uniform vec4 _Color;
in vec2 v_uv;
void main() { ac_FragColor = vec4(texture(_MainTex, v_uv).rgb * _Color.rgb, 1.0); }
