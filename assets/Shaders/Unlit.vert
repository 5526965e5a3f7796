// Instanced, flat-coloured meshes without lighting: the vertex colour times the material's.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 11) in vec4 iColor;

uniform mat4 _VP;

out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
out float vAbove;  // height over the fog layer
#endif

void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vColor = aColor * iColor;
#ifdef TEXTURED
  vUv = aUv;
#endif
#ifdef HEIGHT_FOG
  vAbove = HeightFogAbove(world.y);
#endif
  gl_Position = _VP * world;
}
