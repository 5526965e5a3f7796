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
  vec3 color = h >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(clamp(h, 0.0, 1.0), 0.55))
                        : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(clamp(-h, 0.0, 1.0), 0.6));
  float sun = max(dot(dir, normalize(_SunDir)), 0.0);
  color += _SunColor.rgb * (pow(sun, 8.0) * 0.18 + pow(sun, 400.0) * 0.6);
#ifdef HEIGHT_FOG
  color = HeightFog(color, vAbove, 1.0);
#endif
  fragColor = vec4(color, 1.0);
}
