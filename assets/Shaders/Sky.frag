// Sky gradient by view direction: deep blue overhead, pale at the horizon, a soft glow round the sun.
in vec3 vDir;
out vec4 fragColor;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
uniform vec3 _SunDir;  // towards the sun
uniform vec4 _SunColor;
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
in float vAbove;
#endif
void main() {
  vec3 dir = normalize(vDir);
  float h = dir.y;
  // Up towards the top colour, down towards the bottom one: one curve, its exponent by side.
  bool up = h >= 0.0;
  float k = pow(clamp(abs(h), 0.0, 1.0), up ? 0.55 : 0.6);
  vec3 color = mix(_SkyHorizon.rgb, up ? _SkyTop.rgb : _SkyBottom.rgb, k);
  float sun = max(dot(dir, normalize(_SunDir)), 0.0);
  float sun2 = sun * sun, sun4 = sun2 * sun2;  // sun^8 by squaring
  color += _SunColor.rgb * (sun4 * sun4 * 0.18 + pow(sun, 400.0) * 0.6);
#ifdef HEIGHT_FOG
  color = HeightFog(color, vAbove, 1.0);
#endif
  fragColor = vec4(color, 1.0);
}
