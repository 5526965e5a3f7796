// Instanced, lit, flat-coloured meshes: the colour is the vertex colour times the material's.
// Low-poly meshes are flat-shaded (one normal per face), so the light is worked out per vertex;
// the pixel shader only adds the shadow and the fog.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iNormal0;
layout(location = 9) in vec4 iNormal1;
layout(location = 10) in vec4 iNormal2;
layout(location = 11) in vec4 iColor;

uniform mat4 _VP;
uniform vec3 _LightDir;  // the way the light travels
uniform vec3 _LightColor;
uniform vec3 _AmbientSky;
uniform vec3 _AmbientGround;
// The least light the material shows, as a share of its colour: a shadow or a turn from the sun
// takes it no darker (a coin stays gold on its far side). 0 = none.
uniform float _Emission;

// Light times colour in two parts: what the sun's shadow cannot take away (ambient, and the sun
// where the shadow map does not darken fully), and what it can; the pixel adds them. The
// emission's floor is already in both, so the pixel interpolates two colours, not three.
out vec3 vSteady;
out vec3 vShadowed;
out float vAlpha;
#ifdef TEXTURED
out vec2 vUv;
#endif
uniform float _ShadowOn;  // shadow strength, 0 = no shadows this frame
#ifdef SHADOWS
uniform mat4 _ShadowVP;
out vec3 vShadow;  // shadow map coordinates, depth already biased
#endif
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
out float vAbove;  // height over the fog layer
#endif

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
  float ndl = dot(n, -_LightDir);
  vec4 color = aColor * iColor;
  vec3 ambient = mix(_AmbientGround, _AmbientSky, n.y * 0.5 + 0.5);
  vec3 sun = _LightColor * clamp(ndl * 0.85 + 0.15, 0.0, 1.0);
  vAlpha = color.a;
  vec3 least = color.rgb * _Emission;
#ifdef TEXTURED
  vUv = aUv;
#endif
  // Turned away from the sun a face is in full shadow; facing it, the map decides.
  float facing = ndl > 0.0 ? 1.0 : 0.0;
#ifdef SHADOWS
  // Lit and shadowed, each held up to the floor: the pixel blends between the two.
  vec3 steady = color.rgb * (ambient + sun * (1.0 - _ShadowOn));
  vSteady = max(steady, least);
  vShadowed = max(steady + color.rgb * sun * _ShadowOn * facing, least) - vSteady;
  vec4 s = _ShadowVP * world;
  float slope = 1.0 - clamp(ndl, 0.0, 1.0);
  vShadow = s.xyz / s.w * 0.5 + 0.5;
  vShadow.z -= 0.0012 + 0.004 * slope;
#else  // outside the map's reach (or no map): nothing falls on it from the map
  vSteady = max(color.rgb * (ambient + sun * (1.0 - _ShadowOn * (1.0 - facing))), least);
  vShadowed = vec3(0.0);
#endif
#ifdef HEIGHT_FOG
  vAbove = HeightFogAbove(world.y);
#endif
  gl_Position = _VP * world;
}
