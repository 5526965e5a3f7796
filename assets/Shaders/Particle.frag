in vec2 vUv;
in vec4 vColor;
in float vLook;
out vec4 fragColor;
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
in float vAbove;
uniform float _Additive;
#endif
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
  vec3 c = vColor.rgb;
#ifdef HEIGHT_FOG
  // Added light fades under the fog; blended colour takes the fog's colour.
  c = _Additive > 0.5 ? c * (1.0 - HeightFogAmount(vAbove, 0.0)) : HeightFog(c, vAbove, 0.0);
#endif
  fragColor = vec4(c, vColor.a * a);
}
