// Low-poly lighting: a sky/ground ambient, one sun with a soft wrap, and its shadow map.
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D _MainTex;
#endif
#ifdef SHADOWS
in vec3 vShadow;
in float vFacing;
uniform sampler2DShadow _ShadowMap;
uniform float _ShadowOn;  // shadow strength
// One filtered lookup: the sampler compares a 2 x 2 block and blends the four answers, which
// softens the edge over a texel at the price of one fetch.
float Shadow() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(_ShadowMap, p);
}
#endif
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
in float vAbove;
#endif

void main() {
  vec4 base = vColor;
#ifdef TEXTURED
  base *= texture(_MainTex, vUv);
#endif
  vec3 light = vSun;
#ifdef SHADOWS
  light *= 1.0 - _ShadowOn + _ShadowOn * (vFacing > 0.5 ? Shadow() : 0.0);
#endif
  vec3 color = base.rgb * (vAmbient + light);
#ifdef HEIGHT_FOG
  color = HeightFog(color, vAbove, 0.0);
#endif
  fragColor = vec4(color, base.a);
}
