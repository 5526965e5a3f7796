in vec2 vUv;
in vec4 vColor;
in float vLook;
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0;
  if (vLook < 0.5) {
    a = clamp(1.0 - r, 0.0, 1.0);
    a *= a;  // soft puff
  } else if (vLook < 1.5) {
    a = clamp((1.0 - r) * 8.0, 0.0, 1.0);  // crisp disc
  }
  if (vColor.a * a < 0.004) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
