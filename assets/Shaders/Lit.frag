// Low-poly lighting: a sky/ground ambient, one sun with a soft wrap (worked out per vertex), and
// its shadow map.
in vec3 vSteady;
in vec3 vShadowed;
in float vAlpha;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D _MainTex;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow _ShadowMap;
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
#ifdef SHADOWS
  vec3 color = vSteady + vShadowed * Shadow();
#else
  vec3 color = vSteady;
#endif
  float alpha = vAlpha;
#ifdef TEXTURED
  vec4 t = texture(_MainTex, vUv);
  color *= t.rgb;
  alpha *= t.a;
#endif
#ifdef HEIGHT_FOG
  color = HeightFog(color, vAbove, 0.0);
#endif
  fragColor = vec4(color, alpha);
}
