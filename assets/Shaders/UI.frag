in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _Coverage;  // 1: coverage in red (text atlases, one-colour pictures)
void main() {
  vec4 t = texture(_MainTex, vUv);
  if (_Coverage > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
