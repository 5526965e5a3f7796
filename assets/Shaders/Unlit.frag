// Flat colour without lighting: glowing parts, markers, debug shapes.
in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D _MainTex;
#endif
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
in float vAbove;
#endif
void main() {
  vec4 c = vColor;
#ifdef TEXTURED
  c *= texture(_MainTex, vUv);
#endif
#ifdef HEIGHT_FOG
  c.rgb = HeightFog(c.rgb, vAbove, 0.0);
#endif
  fragColor = c;
}
