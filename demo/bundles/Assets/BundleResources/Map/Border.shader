// Territory border strips: u runs across the strip (0 on the border line), v along each segment;
// the border texture, repeated along u, is tinted by the vertex colour of the outline's group.
#shader Map/Border
#queue transparent
#pass Default
#blend alpha
#zwrite off
#vertex
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = ac_ObjectToClip(a_position);
  v_uv = a_uv;
  v_color = a_color;
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
void main() { ac_FragColor = texture(_MainTex, v_uv) * v_color; }
