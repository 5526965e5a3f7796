// Height fog as a full-screen pass: each pixel's world position is rebuilt from the camera depth
// with "_Matrix_Inv_VP" and fogged by its height. Far pixels (sky) take the fog where the view ray
// reaches below the fog top, so the horizon blends. Scene shaders that know HEIGHT_FOG draw the
// same fog themselves, and the renderer then skips this pass (see HeightFog.json).
#include "HeightFogCommon.glsl"
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform mat4 _Matrix_Inv_VP;
void main() {
  vec4 scene = texture(_MainTex, vUV);
  float depth = texture(_CameraDepthTexture, vUV).r;
  vec4 clip = vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec4 world = _Matrix_Inv_VP * clip;
  world /= world.w;
  fragColor = vec4(HeightFog(scene.rgb, HeightFogAbove(world.y), depth >= 0.99999 ? 1.0 : 0.0), scene.a);
}
