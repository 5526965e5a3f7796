// Height fog, shared by the full-screen pass and by the scene shaders that fold it in: the fog
// thickens as the world height drops towards "_FogHeight" and is solid below it. Its input is
// "above", the height over the layer in units of "_FogRange": linear in the world height, so the
// scene shaders work it out per vertex and the pixels only pay for the curve.
uniform float _FogHeight;   // world height of the dense fog layer
uniform float _FogRange;    // how far above it the fog reaches
uniform float _FogDensity;  // curve of the falloff (higher = thinner upper fog)
uniform vec4 _FogColor;     // colour at the layer
uniform vec4 _FogTopColor;  // colour where it thins out
uniform float _FogMax;      // greatest opacity
// 0 at the layer, 1 at the top of the fog.
float HeightFogAbove(float height) { return (height - _FogHeight) / max(_FogRange, 0.001); }
// How much fog covers a surface (0..1); `sky` is 1 for the far plane (the sky keeps a hint of its
// gradient), else 0.
float HeightFogAmount(float above, float sky) {
  float fog = above <= 0.0 ? 1.0 : exp2(above * _FogDensity * -1.442695) * clamp(1.0 - above, 0.0, 1.0);
  return clamp(fog * (1.0 - 0.15 * sky), 0.0, 1.0) * _FogMax;
}
vec3 HeightFog(vec3 scene, float above, float sky) {
  vec3 color = mix(_FogTopColor.rgb, _FogColor.rgb, clamp(1.0 - above, 0.0, 1.0));
  return mix(scene, color, HeightFogAmount(above, sky));
}
