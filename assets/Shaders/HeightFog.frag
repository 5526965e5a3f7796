// Height fog: each pixel's world position is rebuilt from the camera depth with "_Matrix_Inv_VP";
// the fog thickens as the world height drops towards "_FogHeight" and is solid below it. Far
// pixels (sky) take the fog where the view ray reaches below the fog top, so the horizon blends.
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform mat4 _Matrix_Inv_VP;
uniform float _FogHeight;   // world height of the dense fog layer
uniform float _FogRange;    // how far above it the fog reaches
uniform float _FogDensity;  // curve of the falloff (higher = thinner upper fog)
uniform vec4 _FogColor;     // colour at the layer
uniform vec4 _FogTopColor;  // colour where it thins out
uniform float _FogMax;      // greatest opacity
void main() {
  vec4 scene = texture(_MainTex, vUV);
  float depth = texture(_CameraDepthTexture, vUV).r;
  vec4 clip = vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec4 world = _Matrix_Inv_VP * clip;
  world /= world.w;
  float above = (world.y - _FogHeight) / max(_FogRange, 0.001);  // 0 at the layer, 1 at the top
  float fog = above <= 0.0 ? 1.0 : exp(-above * _FogDensity) * clamp(1.0 - above, 0.0, 1.0);
  if (depth >= 0.99999) fog *= 0.85;  // the sky keeps a hint of its gradient
  fog = clamp(fog, 0.0, 1.0) * _FogMax;
  vec3 color = mix(_FogTopColor.rgb, _FogColor.rgb, clamp(1.0 - above, 0.0, 1.0));
  fragColor = vec4(mix(scene.rgb, color, fog), scene.a);
}
