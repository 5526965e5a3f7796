// Billboards already built facing the camera; the normal slot carries the look (soft, disc, square).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aLook;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 _VP;
out vec2 vUv;
out vec4 vColor;
out float vLook;
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
out float vAbove;  // height over the fog layer
#endif
void main() {
  vUv = aUv;
  vColor = aColor;
  vLook = aLook;
#ifdef HEIGHT_FOG
  vAbove = HeightFogAbove(aPosition.y);
#endif
  gl_Position = _VP * vec4(aPosition, 1.0);
}
