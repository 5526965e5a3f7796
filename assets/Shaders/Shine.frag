// An interface image with a bright diagonal band sweeping across it. "_ShineLocation" counts
// seconds; the band crosses the image in the first second and a half, then the image rests.
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _ShineLocation;
uniform float _ShineWidth;
uniform float _ShineStrength;
uniform float _Coverage;  // 1: a one-channel picture, white with its alpha in red
void main() {
  vec4 t = texture(_MainTex, vUv);
  if (_Coverage > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  t *= vColor;
  float along = vUv.x + vUv.y * 0.5;           // 0..1.5 across the image
  float centre = _ShineLocation * 1.25 - 0.3;  // a position advancing 1 per second
  float d = abs(along - centre) / max(_ShineWidth, 0.001);
  float band = clamp(1.0 - d, 0.0, 1.0);
  band = band * band * (3.0 - 2.0 * band);
  fragColor = vec4(mix(t.rgb, vec3(1.0), band * _ShineStrength), t.a);
}
