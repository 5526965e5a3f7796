// The sky's colour from its grid's corners, plus the sun's disc where the sun is in view.
in vec3 vColor;
in vec3 vDir;
in float vClear;
out vec4 fragColor;
uniform vec3 _SunDir;  // towards the sun
uniform vec4 _SunColor;
uniform float _SunInView;  // 1 when the disc can be on screen: the pixels then look for it
void main() {
  vec3 color = vColor;
  if (_SunInView > 0.5) {
    float sun = max(dot(normalize(vDir), normalize(_SunDir)), 0.0);
    color += _SunColor.rgb * (pow(sun, 400.0) * 0.6 * vClear);
  }
  fragColor = vec4(color, 1.0);
}
