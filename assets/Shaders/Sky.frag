// Sky gradient by view direction: deep blue overhead, pale at the horizon, a soft glow round the sun.
in vec2 vUV;
out vec4 fragColor;
uniform mat4 _InvViewProjection;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
uniform vec3 _SunDir;  // towards the sun
uniform vec4 _SunColor;
void main() {
  vec4 far = _InvViewProjection * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
  vec4 near = _InvViewProjection * vec4(vUV * 2.0 - 1.0, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float h = dir.y;
  vec3 color = h >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(clamp(h, 0.0, 1.0), 0.55))
                        : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(clamp(-h, 0.0, 1.0), 0.6));
  float sun = max(dot(dir, normalize(_SunDir)), 0.0);
  color += _SunColor.rgb * (pow(sun, 8.0) * 0.18 + pow(sun, 400.0) * 0.6);
  fragColor = vec4(color, 1.0);
}
